// Heap allocations over a whole battle on the clock, Bullet's included.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "ai/BotAiConfigManager.h"
#include "app/BattleObserver.h"
#include "app/BattleRunner.h"
#include "app/BootedGame.h"
#include "app/RunningBattle.h"
#include "app/SimBattle.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletMemoryPool.h"
#include "race/HighwayBattleMatchController.h"
#include "race/HighwayBattleSessionController.h"
#include "scenes/CarAudio.h"
#include "scenes/HighwayBattlePresentation.h"
#include "support/AllocationCounter.h"

namespace sr {
namespace {

/// Heap allocations of ours and of Bullet's (those its pool of reused blocks could not serve).
std::size_t HeapAllocations() { return testing::AllocationCount() + BulletMemoryPool::HeapAllocations(); }

/// Counts the heap allocations of a battle from its first second of scene time until
/// the frame before its result: the result's payout and the save it writes are not play.
/// Bullet's requests are counted too, served from its pool or not.
class AllocationTally : public BattleObserver {
public:
    bool OnFrame(RunningBattle& battle) override {
        const HighwayBattleMatchController* match = battle.session().matchController;
        const bool over = match != nullptr && raceSeen_ && !match->isRaceActive;
        raceSeen_ = raceSeen_ || (match != nullptr && match->isRaceActive);
        if (over || battle.sceneTime() < 1.0f) return true;
        if (!counting_) {
            counting_ = true;
            heapBefore_ = HeapAllocations();
            bulletHeapBefore_ = BulletMemoryPool::HeapAllocations();
            bulletBefore_ = BulletMemoryPool::Requests();
        }
        allocations = HeapAllocations() - heapBefore_;
        bulletRequests = BulletMemoryPool::Requests() - bulletBefore_;
        bulletAllocations = BulletMemoryPool::HeapAllocations() - bulletHeapBefore_;
        return true;
    }

    std::size_t allocations = 0;
    std::size_t bulletRequests = 0;     ///< served from Bullet's pool or not
    std::size_t bulletAllocations = 0;  ///< of `allocations`, Bullet's

private:
    bool counting_ = false;
    bool raceSeen_ = false;
    std::size_t heapBefore_ = 0;
    std::size_t bulletBefore_ = 0;
    std::size_t bulletHeapBefore_ = 0;
};

/// Equal cars that lose no hit points, so the battle runs its whole 105 s clock.
BattleRequest OnTheClock(std::uint64_t seed) {
    BattleRequest request;
    request.playerCar = "E36";
    request.playerStage = 2;
    request.opponentCar = "E36";
    request.opponentStage = 2;
    request.seed = seed;
    return request;
}

/// How the battle is run: logic only, as `sim battle` runs it, or with everything
/// a player sees and hears built into the scene and the sound mixed (into no device).
struct Staging {
    const char* name;
    bool presented;
};

void PrintTo(const Staging& value, std::ostream* out) { *out << value.name; }

class BattleAllocation : public ::testing::TestWithParam<Staging> {
protected:
    void SetUp() override {
        Log::SetMinimumLevel(LogLevel::Warning);
        std::string error;
        runner_ = BattleRunner::Create(HeadlessOptions{}, error);
        ASSERT_NE(runner_, nullptr) << error;
        runner_->botAiConfig().DistanceMult = 0.0f;
        runner_->winrateDifficulty().crashDamageMult = 0.0f;
    }
    void TearDown() override { Log::SetMinimumLevel(LogLevel::Info); }

    /// Runs a whole battle under `tally`; the simulated seconds.
    float Run(std::uint64_t seed, AllocationTally& tally) {
        std::string error;
        if (!GetParam().presented) {
            SimBattleResult result;
            EXPECT_TRUE(RunSimBattle(*runner_, OnTheClock(seed), result, error, &tally)) << error;
            return result.simulated;
        }
        AudioSystem audio(AudioOptions{.openDevice = false});
        HighwayBattlePresentationOptions shown;
        shown.sounds = &runner_->game().sounds();
        BattleStage stage;
        stage.presentation = &shown;
        stage.systems.push_back(&audio);
        std::unique_ptr<RunningBattle> battle = runner_->Start(OnTheClock(seed), stage, error);
        EXPECT_NE(battle, nullptr) << error;
        if (!battle) return 0.0f;
        while (!battle->Finished()) {
            battle->Step();
            tally.OnFrame(*battle);
        }
        EXPECT_GT(audio.framesMixed(), 0) << "the sound was mixed";
        int oneShots = 0;
        battle->scene().ForEachObjectOfType<CarAudio>(
            [&](CarAudio& car) { oneShots += car.oneShotsStarted(); });
        EXPECT_GT(oneShots, 2) << "crash sounds played, beside the two engine starts";
        return battle->sceneTime();
    }

    std::unique_ptr<BattleRunner> runner_;
};

TEST_P(BattleAllocation, AWholeBattleOnTheClockAllocatesNothingAfterItsFirstSecond) {
    // Every battle, the game's first among them: the pools that keep memory for reuse
    // (routine frames, Bullet's blocks, the cars' sounds and sparks) are made up front.
    for (std::uint64_t seed : {1u, 2u}) {
        AllocationTally tally;
        const float simulated = Run(seed, tally);
        ASSERT_GT(simulated, 100.0f) << "the battle of seed " << seed << " ended before its clock ran out";
        EXPECT_EQ(tally.allocations, 0u) << "heap allocations after the first second of the battle of seed "
                                         << seed << " (" << tally.bulletAllocations << " of them Bullet's, "
                                         << tally.bulletRequests << " requests to its pool)";
    }
}

INSTANTIATE_TEST_SUITE_P(Stagings, BattleAllocation,
                         ::testing::Values(Staging{"LogicOnly", false}, Staging{"ShownAndHeard", true}),
                         [](const ::testing::TestParamInfo<Staging>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace sr
