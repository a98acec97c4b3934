#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
    // The counter must see the heap, or the checks below could not fail.
    std::string probe(static_cast<std::size_t>(64 + frame), 'x');
    ASSERT_GT(testing::AllocationCount(), atStart) << probe.size();
    Drive(rig, 800, 110.0f, frame);  // up to speed, every gear change done
    ASSERT_GT(rig.ForwardKmh(), 95.0f);
    const int gear = car.currentGear;

    const std::size_t before = testing::AllocationCount();
    Drive(rig, 500, 110.0f, frame);
    const std::size_t allocations = testing::AllocationCount() - before;

    EXPECT_EQ(car.currentGear, gear) << "this run holds its gear (shifting is checked below)";
    EXPECT_FALSE(car.changingGear);
    EXPECT_GT(std::fabs(car.steerAssist) + std::fabs(car.rawDriftAngle), 0.0f) << "the helpers were working";
    EXPECT_EQ(allocations, 0u) << "allocations in 500 steps of driving";
}

// Gear changes are timed routines; once the first ones have run, their frames are recycled.
TEST(CarAllocations, ShiftingDownAndUpAgainAllocatesNothing) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15");
    rig.Settle();
    int frame = 0;
    Drive(rig, 800, 110.0f, frame);  // every upshift once
    Drive(rig, 400, 30.0f, frame);   // and the downshifts
    const int lowGear = car.currentGear;

    const std::size_t before = testing::AllocationCount();
    Drive(rig, 800, 110.0f, frame);
    Drive(rig, 400, 30.0f, frame);
    Drive(rig, 800, 110.0f, frame);
    const std::size_t allocations = testing::AllocationCount() - before;

    EXPECT_GT(car.currentGear, lowGear) << "the car shifted up again";
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace sr
