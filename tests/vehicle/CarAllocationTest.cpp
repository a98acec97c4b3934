#include <gtest/gtest.h>

#include <cmath>

#include "support/AllocationCounter.h"
#include "vehicle/CarTestRig.h"

namespace sr {
namespace {

using testing::CarTestRig;

/// Holds a speed with the throttle and weaves gently, so the engine, brakes,
/// steering and every helper run, but no gear change starts.
void Drive(CarTestRig& rig, int frames, float targetKmh, int& frame) {
    for (int i = 0; i < frames; ++i, ++frame) {
        const float v = rig.ForwardKmh();
        const float throttle = math::Clamp01((targetKmh - v) * 0.2f);
        const float brake = math::Clamp01((v - targetKmh - 3.0f) * 0.2f);
        rig.Pedals(throttle, brake, 0.4f * std::sin(static_cast<float>(frame) * 0.03f));
        rig.Frames(1);
    }
}

TEST(CarAllocations, ADrivingCarAllocatesNothingPerPhysicsStep) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15");
    rig.Settle();
    int frame = 0;
    const std::size_t atStart = testing::AllocationCount();
    Drive(rig, 800, 110.0f, frame);  // up to speed, every gear change done
    ASSERT_GT(testing::AllocationCount(), atStart) << "the counter sees the gear changes' routines";
    ASSERT_GT(rig.ForwardKmh(), 95.0f);
    const int gear = car.currentGear;

    const std::size_t before = testing::AllocationCount();
    Drive(rig, 500, 110.0f, frame);
    const std::size_t allocations = testing::AllocationCount() - before;

    EXPECT_EQ(car.currentGear, gear) << "a gear change starts a timed routine; this run must not shift";
    EXPECT_FALSE(car.changingGear);
    EXPECT_GT(std::fabs(car.steerAssist) + std::fabs(car.rawDriftAngle), 0.0f) << "the helpers were working";
    EXPECT_EQ(allocations, 0u) << "allocations in 500 steps of driving";
}

}  // namespace
}  // namespace sr
