// Heap allocations over a whole battle on the clock, Bullet's included.

#include <gtest/gtest.h>

#include <string>

#include "app/BattleObserver.h"
#include "app/BattleRunner.h"
#include "app/RunningBattle.h"
#include "app/SimBattle.h"
#include "ai/BotAiConfigManager.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletMemoryPool.h"
#include "race/HighwayBattleMatchController.h"
#include "race/HighwayBattleSessionController.h"
#include "support/AllocationCounter.h"

namespace sr {
namespace {

/// Heap allocations counted after the first second, as they stand (see the test).
constexpr std::size_t kFirstBattleAllocations = 38;
constexpr std::size_t kSecondBattleAllocations = 10;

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
            bulletBefore_ = BulletMemoryPool::Requests();
        }
        allocations = HeapAllocations() - heapBefore_;
        bulletRequests = BulletMemoryPool::Requests() - bulletBefore_;
        return true;
    }

    std::size_t allocations = 0;
    std::size_t bulletRequests = 0;

private:
    bool counting_ = false;
    bool raceSeen_ = false;
    std::size_t heapBefore_ = 0;
    std::size_t bulletBefore_ = 0;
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

TEST(BattleAllocation, AWholeBattleOnTheClockAllocatesOnlyItsCrashSoundsAfterItsFirstSecond) {
    Log::SetMinimumLevel(LogLevel::Warning);
    std::string error;
    auto runner = BattleRunner::Create(HeadlessOptions{}, error);
    ASSERT_NE(runner, nullptr) << error;
    runner->botAiConfig().DistanceMult = 0.0f;
    runner->winrateDifficulty().crashDamageMult = 0.0f;
    // The game's first battle grows the pools that keep memory for reuse (routine
    // frames, Bullet's blocks) to their working size; the battles after it live on them.
    SimBattleResult result;
    AllocationTally first;
    ASSERT_TRUE(RunSimBattle(*runner, OnTheClock(1), result, error, &first)) << error;
    AllocationTally tally;
    ASSERT_TRUE(RunSimBattle(*runner, OnTheClock(2), result, error, &tally)) << error;
    Log::SetMinimumLevel(LogLevel::Info);
    ASSERT_GT(result.simulated, 100.0f) << "the battle ended before its clock ran out";
    // Not yet zero: each crash sound is an object of its own, made when a car hits
    // something (these battles have a few); the simulation, the physics and the rest
    // of the presentation allocate nothing. These bounds are the counts as they stand.
    EXPECT_LE(tally.allocations, kSecondBattleAllocations)
        << "heap allocations after the first second (" << tally.bulletRequests << " requests to Bullet's pool)";
    // The first battle adds a routine frame (the shutter's fade, the first of its size)
    // and a few blocks to Bullet's pool.
    EXPECT_LE(first.allocations, kFirstBattleAllocations)
        << "heap allocations of the first battle after its first second";
}

}  // namespace
}  // namespace sr
