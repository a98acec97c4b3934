// A whole highway battle headless, its set-up, and one step of a path controller in it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "ai/AStarPathController.h"
#include "ai/BotAiConfigManager.h"
#include "app/BattleObserver.h"
#include "app/BattleRunner.h"
#include "app/RunningBattle.h"
#include "app/SimBattle.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "race/HighwayBattleSessionController.h"

namespace {

/// The battle runner with the log cut to errors (the benchmark puts it back); null, with
/// the benchmark skipped, when the game data does not load.
std::unique_ptr<sr::BattleRunner> QuietRunner(benchmark::State& state, std::string& error) {
    sr::Log::SetMinimumLevel(sr::LogLevel::Error);
    auto runner = sr::BattleRunner::Create(sr::HeadlessOptions{}, error);
    if (!runner) state.SkipWithError(error.c_str());
    return runner;
}

/// Both cars an E36 at stage 2 on the first track: a battle decided by driving alone.
sr::BattleRequest EqualCars() {
    sr::BattleRequest options;
    options.playerCar = options.opponentCar = "E36";
    options.playerStage = options.opponentStage = 2;
    return options;
}

/// What the physics world left out over one battle, read as it ends.
struct PhysicsShortcuts : sr::BattleObserver {
    void OnEnd(sr::RunningBattle& battle) override {
        if (sr::PhysicsWorld* world = sr::PhysicsWorld::Find(battle.engine()))
            sheetTestsLeftOut += world->impl().sheetTestsLeftOut;
    }
    std::uint64_t sheetTestsLeftOut = 0;
};

/// A battle between equal cars that no car can lose on hit points, so it runs the whole clock (105 s).
void BM_WholeBattleOnTheClock(benchmark::State& state) {
    std::string error;
    auto runner = QuietRunner(state, error);
    if (!runner) return;
    runner->botAiConfig().DistanceMult = 0.0f;           // no hit points lost to the gap
    runner->winrateDifficulty().crashDamageMult = 0.0f;  // nor health to collisions
    sr::BattleRequest options = EqualCars();
    // One battle first, untimed: the track's collision trees are built once per process
    // and shared by every later battle, so only the battles after it are typical.
    {
        options.seed = 0;
        sr::SimBattleResult warmUp;
        if (!sr::RunSimBattle(*runner, options, warmUp, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    double simulated = 0.0, wall = 0.0;
    std::uint64_t seed = 1;
    PhysicsShortcuts shortcuts;
    for (auto _ : state) {
        options.seed = seed++;
        sr::SimBattleResult result;
        const auto start = std::chrono::steady_clock::now();
        if (!sr::RunSimBattle(*runner, options, result, error, &shortcuts)) {
            state.SkipWithError(error.c_str());
            return;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += result.simulated;
    }
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wall > 0.0 ? simulated / wall : 0.0;
    // Body-against-wall tests left out, a physics step (50 a simulated second).
    state.counters["walls_left_out"] =
        simulated > 0.0 ? static_cast<double>(shortcuts.sheetTestsLeftOut) / (simulated * 50.0) : 0.0;
    sr::Log::SetMinimumLevel(sr::LogLevel::Info);
}
BENCHMARK(BM_WholeBattleOnTheClock)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

namespace {

/// Runs a battle of equal cars that nobody loses on the gap and hands it to `measure`
/// once, 20 s in and in traffic, then stops it there; skips the benchmark when the
/// battle never gets that far.
void MeasureTwentySecondsIn(benchmark::State& state, const std::function<void(sr::RunningBattle&)>& measure) {
    std::string error;
    auto runner = QuietRunner(state, error);
    if (!runner) return;
    runner->botAiConfig().DistanceMult = 0.0f;
    /// Hands the battle to `measure` once it is 20 s in, and stops it.
    struct AtTwentySeconds : sr::BattleObserver {
        explicit AtTwentySeconds(const std::function<void(sr::RunningBattle&)>& m) : measure(m) {}
        bool OnFrame(sr::RunningBattle& battle) override {
            if (battle.engine().time().time() < 20.0f) return true;
            measure(battle);
            measured = true;
            return false;
        }
        const std::function<void(sr::RunningBattle&)>& measure;
        bool measured = false;
    } probe(measure);
    sr::SimBattleResult result;
    sr::RunSimBattle(*runner, EqualCars(), result, error, &probe);
    if (!probe.measured) state.SkipWithError("the battle ended before 20 s");
    sr::Log::SetMinimumLevel(sr::LogLevel::Info);
}

/// One physics step of the bot's path controller 20 s into a battle, in traffic:
/// candidate filter, target search, hysteresis, brake probe, speed plan and feed.
void BM_PathControllerStep(benchmark::State& state) {
    MeasureTwentySecondsIn(state, [&state](sr::RunningBattle& battle) {
        sr::AStarPathController& path = *battle.session().botPathController;
        for (auto _ : state) path.FixedUpdate();
        state.counters["weighed"] = path.candidatesWeighed;
        state.counters["probed"] = path.candidatesProbed;
    });
}
BENCHMARK(BM_PathControllerStep)->Unit(benchmark::kMicrosecond);

/// Setting up a battle and its first frame: the scene with its road colliders, both
/// cars spawned and the traffic started. Part of every whole battle above.
void BM_BattleSetUpAndFirstFrame(benchmark::State& state) {
    std::string error;
    auto runner = QuietRunner(state, error);
    if (!runner) return;
    sr::BattleRequest options = EqualCars();
    /// Stops the battle after its first frame.
    struct StopAtOnce : sr::BattleObserver {
        bool OnFrame(sr::RunningBattle&) override { return false; }
    } stopAtOnce;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        options.seed = seed++;
        sr::SimBattleResult result;
        sr::RunSimBattle(*runner, options, result, error, &stopAtOnce);
    }
    sr::Log::SetMinimumLevel(sr::LogLevel::Info);
}
BENCHMARK(BM_BattleSetUpAndFirstFrame)->Unit(benchmark::kMillisecond);

/// The wheels of both cars for one physics step, 20 s into a battle in traffic: each
/// wheel's ground ray, suspension and tyre solve. The forces they leave on the bodies
/// are cleared after each round, so every round starts from the same bodies.
void BM_WheelsStepInBattle(benchmark::State& state) {
    MeasureTwentySecondsIn(state, [&state](sr::RunningBattle& battle) {
        sr::PhysicsWorld* physics = sr::PhysicsWorld::Find(battle.engine());
        if (physics == nullptr) {
            state.SkipWithError("the battle has no physics world");
            return;
        }
        sr::PhysicsWorldImpl& impl = physics->impl();
        const float dt = battle.engine().time().fixedDeltaTime();
        for (auto _ : state) {
            impl.UpdateWheels(dt);
            for (const auto& record : impl.objects) {
                if (btRigidBody* rigid = record->rigidBody(); rigid != nullptr) rigid->clearForces();
            }
        }
        state.counters["wheels"] = static_cast<double>(impl.wheels.size());
    });
}
BENCHMARK(BM_WheelsStepInBattle)->Unit(benchmark::kMicrosecond);

}  // namespace
