// Heap allocations over a whole battle on the clock, Bullet's included.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <LinearMath/btAlignedAllocator.h>

#include "app/BattleObserver.h"
#include "app/BattleRunner.h"
#include "app/RunningBattle.h"
#include "app/SimBattle.h"
#include "ai/BotAiConfigManager.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/core/Log.h"
#include "support/AllocationCounter.h"

namespace sr {
namespace {

/// Allocations counted over the battle below after its first second, as they stand.
constexpr std::size_t kKnownAllocations = 4453;

void* CountedBulletAlloc(std::size_t size) {
    testing::CountAllocation();
    return std::malloc(size);
}
void BulletFree(void* p) { std::free(p); }

/// Counts the heap allocations of a battle from its first second of scene time to
/// its end: ours through the global allocation functions, Bullet's through its hook.
class AllocationTally : public BattleObserver {
public:
    ~AllocationTally() override { StopCounting(); }

    bool OnFrame(RunningBattle& battle) override {
        if (!counting_ && battle.sceneTime() >= 1.0f) {
            btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree);
            counting_ = true;
            before_ = testing::AllocationCount();
        }
        return true;
    }
    void OnEnd(RunningBattle&) override {
        if (counting_) allocations = testing::AllocationCount() - before_;
        StopCounting();
    }

    std::size_t allocations = 0;

private:
    void StopCounting() {
        if (counting_) btAlignedAllocSetCustom(std::malloc, BulletFree);
        counting_ = false;
    }
    bool counting_ = false;
    std::size_t before_ = 0;
};

TEST(BattleAllocation, AWholeBattleOnTheClockAllocatesAtMostItsKnownFewAfterItsFirstSecond) {
    Log::SetMinimumLevel(LogLevel::Warning);
    std::string error;
    auto runner = BattleRunner::Create(HeadlessOptions{}, error);
    ASSERT_NE(runner, nullptr) << error;
    // Equal cars that lose no hit points: the battle runs its whole 105 s clock.
    runner->botAiConfig().DistanceMult = 0.0f;
    runner->winrateDifficulty().crashDamageMult = 0.0f;
    BattleRequest request;
    request.playerCar = "E36";
    request.playerStage = 2;
    request.opponentCar = "E36";
    request.opponentStage = 2;
    request.seed = 1;
    SimBattleResult result;
    AllocationTally tally;
    ASSERT_TRUE(RunSimBattle(*runner, request, result, error, &tally)) << error;
    Log::SetMinimumLevel(LogLevel::Info);
    ASSERT_GT(result.simulated, 100.0f) << "the battle ended before its clock ran out";
    // Not yet zero: Bullet still makes and drops the car body's child pairs against
    // the road pieces and their contact manifolds now and then. This bound is the
    // count as it stands; lower it as those go.
    EXPECT_LE(tally.allocations, kKnownAllocations) << "allocations after the first second";
}

}  // namespace
}  // namespace sr
