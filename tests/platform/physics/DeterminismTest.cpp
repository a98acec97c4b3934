#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "TrafficScenario.h"

namespace {
std::size_t gAllocations = 0;
}  // namespace

// Every allocation in the test binary is counted; the count only matters
// between the two reads of one test. Sanitizer builds keep their own allocator.
#if defined(__SANITIZE_ADDRESS__)
#define SR_COUNTS_ALLOCATIONS 0
#else
#define SR_COUNTS_ALLOCATIONS 1
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace sr {
namespace {

using testing::TrafficScenario;

void* CountedBulletAlloc(std::size_t size) {
    ++gAllocations;
    return std::malloc(size);
}
void BulletFree(void* p) { std::free(p); }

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
    if (!SR_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    TrafficScenario scenario;
    scenario.Advance(400);
    scenario.Restart();
    btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree);
    const std::size_t before = gAllocations;
    scenario.Advance(400);
    const std::size_t during = gAllocations - before;
    btAlignedAllocSetCustom(std::malloc, BulletFree);
    EXPECT_EQ(during, 0u);
    EXPECT_GE(scenario.mostContactPairs, 1);  // the crash happened in the lap
}

}  // namespace
}  // namespace sr
