#include <gtest/gtest.h>

#include "TrafficScenario.h"
#include "platform/physics/BulletMemoryPool.h"
#include "support/AllocationCounter.h"

namespace sr {
namespace {

using testing::AllocationCount;
using testing::TrafficScenario;

TEST(PhysicsDeterminismTest, TheSameScriptGivesBitIdenticalRuns) {
    TrafficScenario first;
    TrafficScenario second;
    first.Advance(400);
    second.Advance(400);
    for (auto [a, b] : {std::pair{first.player.body, second.player.body}, std::pair{first.bot.body, second.bot.body}}) {
        EXPECT_EQ(a->transform().position(), b->transform().position());
        EXPECT_EQ(a->transform().rotation(), b->transform().rotation());
        EXPECT_EQ(a->velocity(), b->velocity());
        EXPECT_EQ(a->angularVelocity(), b->angularVelocity());
    }
    EXPECT_EQ(first.player.rearLeft().rpm(), second.player.rearLeft().rpm());
    // The script does move things: the cars have driven and the bot hit traffic.
    EXPECT_GT(first.player.forwardSpeed(), 5.0f);
    EXPECT_GE(first.mostContactPairs, 1);  // the bot did hit the traffic
}

TEST(PhysicsAllocationTest, ASecondLapAllocatesNothing) {
    // The first lap grows every buffer (ours and Bullet's) to its working size;
    // driving the same lap again, crash included, must not allocate at all.
    TrafficScenario scenario;
    scenario.Advance(400);
    scenario.Restart();
    const std::size_t before = AllocationCount();
    const std::size_t bulletBefore = BulletMemoryPool::Requests();
    scenario.Advance(400);
    const std::size_t during = AllocationCount() - before;
    // Not even from the reused blocks of Bullet's pool: no request at all.
    const std::size_t bulletDuring = BulletMemoryPool::Requests() - bulletBefore;
    EXPECT_EQ(during, 0u);
    EXPECT_EQ(bulletDuring, 0u);
    EXPECT_GE(scenario.mostContactPairs, 1);  // the crash happened in the lap
}

}  // namespace
}  // namespace sr
