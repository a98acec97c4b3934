/*
 * Tests coroutines that a component starts and the engine resumes frame by frame. Starting one
 * runs its body at once up to the first wait; after that it moves on only while RunFrames runs, so
 * the tests count frames of 20 ms to place each resumption. They also cover the ways a routine
 * ends: finishing, being stopped by name, or losing its component or active object. The closing
 * tests follow the memory of the coroutine frames, from the engine's pool or from the heap.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/RoutineFramePool.h"
#include "support/AllocationCounter.h"

namespace sr {
namespace {

// Has no behaviour of its own; routines need a component to own them.
class Host : public Component {};

class RoutineTest : public ::testing::Test {
protected:
    Engine engine{EngineOptions{.seed = 1, .headlessFrameMicros = 20000}};
    // Must be declared after engine, since its initialiser builds the object in that engine's
    // scene.
    Host& host = engine.scenes().activeScene().CreateGameObject("host").AddComponent<Host>();
};

// A coroutine keeps reference parameters as references, so the variables passed here must outlive
// the routine and not merely the call that starts it.
Routine WaitThenMark(float seconds, bool real, std::int64_t& resumedAtFrame, const Time& time) {
    if (real) {
        co_await WaitRealSeconds(seconds);
    } else {
        co_await WaitSeconds(seconds);
    }
    resumedAtFrame = time.frameCount();
}

struct TimingCase {
    float timeScale;
    float waitSeconds;
    bool realTime;
    std::int64_t expectedFrame;  ///< 20 ms frames; started before frame 1
};

// The engine and host come from RoutineTest, the parameter from the second base.
class RoutineTimingTest : public RoutineTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(RoutineTimingTest, ResumesOnTheExpectedFrame) {
    const TimingCase& c = GetParam();
    engine.time().SetTimeScale(c.timeScale);
    std::int64_t resumed = -1;
    host.StartRoutine(WaitThenMark(c.waitSeconds, c.realTime, resumed, engine.time()));
    // Stops one frame short, so that a routine resuming early fails the first check and one
    // resuming late fails the second.
    engine.RunFrames(static_cast<int>(c.expectedFrame) - 1);
    EXPECT_EQ(resumed, -1);
    engine.RunFrames(1);
    EXPECT_EQ(resumed, c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, RoutineTimingTest,
    ::testing::Values(TimingCase{1.0f, 1.0f, false, 50},        // 1 s of 20 ms frames
                      TimingCase{0.5f, 1.0f, false, 100},       // half speed: twice the frames
                      TimingCase{0.0001f, 0.001f, false, 500},  // 2 us a frame
                      TimingCase{0.0001f, 0.5f, true, 25},      // real time ignores the scale
                      TimingCase{0.0f, 0.2f, true, 10},         // and runs while paused
                      TimingCase{1.0f, 0.0f, false, 1}),        // a zero wait is one frame
    [](const ::testing::TestParamInfo<TimingCase>& info) {
        // The index keeps names unique where cases share a kind of time, as in "case3_real" and
        // "case4_real".
        return "case" + std::to_string(info.index) + (info.param.realTime ? "_real" : "_game");
    });

// At scale 0 each frame adds no game time, so even 10 ms is never reached, while a wait in real
// time would end.
TEST_F(RoutineTest, PausedGameTimeNeverResumes) {
    engine.time().SetTimeScale(0.0f);
    std::int64_t resumed = -1;
    host.StartRoutine(WaitThenMark(0.01f, false, resumed, engine.time()));
    engine.RunFrames(200);
    EXPECT_EQ(resumed, -1);
}

Routine CountPhysicsSteps(int& steps, const Time& time, std::vector<std::int64_t>& stepNumbers) {
    // Has no end of its own; it goes on until it is stopped or its engine is torn down.
    for (;;) {
        co_await WaitPhysicsStep();
        ++steps;
        stepNumbers.push_back(time.fixedStepCount());
    }
}

TEST_F(RoutineTest, PhysicsStepWaitResumesOncePerStepAndFollowsTimeScale) {
    int steps = 0;
    std::vector<std::int64_t> numbers;
    host.StartRoutine(CountPhysicsSteps(steps, engine.time(), numbers));
    engine.RunFrames(10);  // 10 frames of 20 ms at scale 1: 10 steps
    EXPECT_EQ(steps, 10);
    // The step counter already reads 1 at the first resumption. With ten entries, ending at 10
    // leaves no sign of a skipped or doubled step.
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), 10);

    engine.time().SetTimeScale(0.5f);
    // Each frame now adds 10 ms of game time, so a 20 ms step comes due every second frame.
    engine.RunFrames(10);  // half speed: 5 more steps
    EXPECT_EQ(steps, 15);
    EXPECT_EQ(engine.time().fixedStepCount(), 15);
}

Routine Forever(int& ticks) {
    for (;;) {
        co_await NextFrame();
        ++ticks;
    }
}

TEST_F(RoutineTest, StoppedByNameOrWithItsComponent) {
    int a = 0;
    int b = 0;
    host.StartRoutine(Forever(a), "a");
    host.StartRoutine(Forever(b), "b");
    engine.RunFrames(3);
    EXPECT_EQ(a, 3);
    // Stops only the routine started under that name; b goes on from 3 to 6.
    host.StopRoutine("a");
    engine.RunFrames(3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 6);

    // The routine stops with its object: b gains nothing, not even in the frame that removes the
    // object.
    GameObject::Destroy(host.gameObject());
    engine.RunFrames(3);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutines) {
    int ticks = 0;
    host.StartRoutine(Forever(ticks));
    engine.RunFrames(2);
    host.gameObject().SetActive(false);
    // Waking the object again does not revive the routine, so ticks stays at the 2 reached before.
    host.gameObject().SetActive(true);
    engine.RunFrames(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(engine.routines().CountFor(host), 0u);
}

Routine Inner(std::vector<int>& trace) {
    trace.push_back(2);
    co_await NextFrame();
    trace.push_back(3);
}

Routine Outer(std::vector<int>& trace) {
    trace.push_back(1);
    // Awaiting a routine runs it straight away, which is why 2 is logged before any frame has
    // passed.
    co_await Inner(trace);
    trace.push_back(4);
    co_await NextFrame();
    trace.push_back(5);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    std::vector<int> trace;
    host.StartRoutine(Outer(trace));
    EXPECT_EQ(trace, (std::vector<int>{1, 2}));  // runs at once up to the first wait
    engine.RunFrames(1);
    // Inner ends in this frame and Outer carries on within the same one, up to its own wait, so 3
    // and 4 arrive together.
    EXPECT_EQ(trace, (std::vector<int>{1, 2, 3, 4}));
    engine.RunFrames(1);
    EXPECT_EQ(trace, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(engine.routines().count(), 0u);
}

Routine StopsItself(Component& owner, int& ticks) {
    co_await NextFrame();
    ++ticks;
    // The call returns into the running body, which goes on until the next co_await. The stop
    // takes hold there.
    owner.StopRoutine("self");
    co_await NextFrame();
    ++ticks;  // never reached
}

TEST_F(RoutineTest, RoutineMayStopItselfWhileRunning) {
    int ticks = 0;
    host.StartRoutine(StopsItself(host, ticks), "self");
    engine.RunFrames(5);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
    int ticks = 0;
    host.gameObject().SetActive(false);
    host.StartRoutine(Forever(ticks));
    engine.RunFrames(3);
    EXPECT_EQ(ticks, 0);
    // Ticks rises only after a wait, so the zero count is what shows that no routine was kept for
    // later.
    EXPECT_EQ(engine.routines().count(), 0u);
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

class Blinker : public Component {
public:
    // As a member coroutine it has the component itself among its arguments, which ties its frame
    // to that component's engine.
    Routine BlinkTwice(int& blinks) {
        ++blinks;
        co_await NextFrame();
        ++blinks;
    }
};

Routine FreeStanding(int& steps) {
    ++steps;
    co_await NextFrame();
    ++steps;
}

// A component's routine frame comes from its engine's pool and goes back when the
// routine ends, stopped or finished; a routine of no component uses the heap.
TEST_F(RoutineTest, AComponentsRoutineFramesGoBackToTheEnginesPool) {
    auto& blinker = engine.scenes().activeScene().CreateGameObject("blinker").AddComponent<Blinker>();
    const RoutineFramePool& pool = engine.routines().framePool();
    int blinks = 0, steps = 0;
    blinker.StartRoutine(blinker.BlinkTwice(blinks), "blink");
    host.StartRoutine(FreeStanding(steps), "free");
    // One and not two: FreeStanding takes no component, so its frame is from the heap even though
    // host starts it.
    EXPECT_EQ(pool.outstanding(), 1u);
    engine.RunFrames(2);
    EXPECT_EQ(blinks, 2);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(pool.outstanding(), 0u);
    blinker.StartRoutine(blinker.BlinkTwice(blinks), "blink");
    // The body has already run to its first wait, making the third blink. Stopping it there must
    // still give the frame back.
    blinker.StopRoutine("blink");
    engine.RunFrames(1);
    EXPECT_EQ(blinks, 3);
    EXPECT_EQ(pool.outstanding(), 0u);
}

// Reserved frames serve the first routines of each size, up to the reserved size, without the heap.
TEST(RoutineFramePoolTest, ReservedFramesServeTheFirstFramesOfEverySizeUpToTheLimit) {
    RoutineFramePool pool;
    pool.Reserve(1024, 2);
    std::vector<void*> frames;
    // Room for all eleven pointers up front; a growing vector would allocate too and spoil the
    // count.
    frames.reserve(16);
    const std::size_t before = testing::AllocationCount();
    for (std::size_t size : {8u, 100u, 300u, 700u, 1000u}) {
        frames.push_back(RoutineFramePool::Allocate(size, &pool));
        frames.push_back(RoutineFramePool::Allocate(size, &pool));
    }
    EXPECT_EQ(testing::AllocationCount() - before, 0u);
    // 1500 is above the 1024 reserved, so this frame accounts for the single allocation.
    frames.push_back(RoutineFramePool::Allocate(1500, &pool));  // beyond the reserve: from the heap
    EXPECT_EQ(testing::AllocationCount() - before, 1u);
    // Free is given no pool and a size of 0, yet the count returns to zero, so callers need not
    // remember where a frame came from.
    for (void* frame : frames) RoutineFramePool::Free(frame, 0);
    EXPECT_EQ(pool.outstanding(), 0u);
}

}  // namespace
}  // namespace sr
