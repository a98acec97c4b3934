// A whole highway battle headless, and one step of a path controller in it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "ai/BotAiConfigManager.h"
#include "app/HighwayBattleSimulation.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/core/Log.h"

namespace {

/// A battle between equal cars that no car can lose on hit points, so it runs the whole clock (105 s).
void BM_WholeBattleOnTheClock(benchmark::State& state) {
    sr::Log::SetMinimumLevel(sr::LogLevel::Error);
    std::string error;
    auto simulation = sr::HighwayBattleSimulation::Create(std::nullopt, error);
    if (!simulation) {
        state.SkipWithError(error.c_str());
        return;
    }
    simulation->botAiConfig().DistanceMult = 0.0f;     // no hit points lost to the gap
    simulation->winrateDifficulty().crashDamageMult = 0.0f;  // nor health to collisions
    sr::SimBattleOptions options;
    options.track = simulation->TrackNames().front();
    options.playerCar = "E36";
    options.playerStage = 2;
    options.opponentCar = "E36";
    options.opponentStage = 2;
    double simulated = 0.0, wall = 0.0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        options.seed = seed++;
        sr::SimBattleResult result;
        const auto start = std::chrono::steady_clock::now();
        if (!simulation->Run(options, result, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += result.simulated;
    }
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wall > 0.0 ? simulated / wall : 0.0;
    sr::Log::SetMinimumLevel(sr::LogLevel::Info);
}
BENCHMARK(BM_WholeBattleOnTheClock)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
