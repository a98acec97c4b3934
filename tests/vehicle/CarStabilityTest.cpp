/*
 * Pins the arithmetic of the car stability rules by calling static functions with plain numbers,
 * so neither an engine nor a physics world is needed. Recovery is the one rule with memory, and
 * that memory is a float the caller owns and passes back in on each step. The velocity limits
 * change their arguments in place, while the anti-roll and traction functions return fresh values.
 */
#include "vehicle/CarStability.h"

#include <gtest/gtest.h>

#include "vehicle/HandlingModeSettings.h"

namespace sr {
namespace {

TEST(CarStabilityRecovery, ARolledCarIsRightedAfterThreeSecondsOfTiltInTotal) {
    // The loop counts the steps that return false: 150 steps of 0.02 s make 3 s, and the step that
    // rights the car also sets the timer to zero. The tolerance of one frame absorbs float
    // rounding in the sum.
    float resetTime = 0.0f;
    int frames = 0;
    while (!CarStability::RecoveryStep(resetTime, 0.0f, false, 180.0f, 0.02f)) ++frames;
    EXPECT_NEAR(frames, 150, 1);  // strictly more than 3 s
    EXPECT_FLOAT_EQ(resetTime, 0.0f);

    // Short tilts add up; righting itself in between does not clear the time.
    for (int i = 0; i < 100; ++i) CarStability::RecoveryStep(resetTime, 0.0f, false, 90.0f, 0.02f);
    // Upright steps neither add nor subtract, so the 100 tilted steps before them leave 2.0 s on
    // the timer.
    for (int i = 0; i < 100; ++i) CarStability::RecoveryStep(resetTime, 0.0f, false, 0.0f, 0.02f);
    EXPECT_NEAR(resetTime, 2.0f, 1e-4f);
    // One second is left of the three, which is 50 steps of 0.02 s.
    int more = 0;
    while (!CarStability::RecoveryStep(resetTime, 0.0f, false, 270.0f, 0.02f)) ++more;
    EXPECT_NEAR(more, 50, 1);
}

TEST(CarStabilityRecovery, OnlySlowFreeCarsRolledPastSixtyDegreesCount) {
    EXPECT_FALSE(CarStability::IsStuckTilted(10.0f, false, 70.0f));
    EXPECT_TRUE(CarStability::IsStuckTilted(4.9f, false, 70.0f));
    EXPECT_FALSE(CarStability::IsStuckTilted(0.0f, true, 180.0f));
    // Roll runs from 0 to 360 degrees, so 60 and 300 are the same lean to either side. Both edges
    // are exclusive: 299 is a lean of 61 degrees and counts.
    EXPECT_FALSE(CarStability::IsStuckTilted(0.0f, false, 60.0f));
    EXPECT_FALSE(CarStability::IsStuckTilted(0.0f, false, 300.0f));
    EXPECT_TRUE(CarStability::IsStuckTilted(0.0f, false, 299.0f));
}

TEST(CarStabilityLimits, AirborneAndJumpLimitsClampTheRightComponents) {
    Vector3 v(3.0f, 5.0f, 40.0f);
    Vector3 w(1.0f, 2.0f, -1.0f);
    CarStability::LimitAirborne(v, w);
    EXPECT_EQ(v, Vector3(3.0f, 0.1f, 40.0f));
    // Pitch and roll rates are held within 0.05 either way, while the yaw rate about y passes
    // through.
    EXPECT_EQ(w, Vector3(0.05f, 2.0f, -0.05f));
    Vector3 falling(0.0f, -150.0f, 0.0f);
    Vector3 none(0.0f);
    CarStability::LimitAirborne(falling, none);
    EXPECT_FLOAT_EQ(falling.y, -100.0f);

    Vector3 jump(1.0f, 4.0f, 2.0f);
    CarStability::LimitJump(jump);
    EXPECT_EQ(jump, Vector3(1.0f, 0.2f, 2.0f));
    jump.y = -7.0f;
    CarStability::LimitJump(jump);
    EXPECT_FLOAT_EQ(jump.y, -1.0f);
}

TEST(CarStabilityAntiRoll, BarsPushTheExtendedSideDownAndSkipWheelsInTheAir) {
    // The first two rates tie the left and right wheels of an axle; the third ties the two wheels
    // on one side. Wheel 0 gets -(0.8 - 0.2) * 5000 - (0.8 - 0.7) * 1000 = -3100, and wheel 1 gets
    // the opposite.
    const CarStability::AntiRollStiffness k{5000.0f, 4000.0f, 1000.0f};
    // Leaning right in a left turn: left wheels extended, right compressed.
    const auto f = CarStability::AntiRollForces({0.8f, 0.2f, 0.7f, 0.3f}, {true, true, true, true}, k);
    EXPECT_FLOAT_EQ(f[0], -0.6f * 5000.0f - 0.1f * 1000.0f);
    EXPECT_FLOAT_EQ(f[1], 0.6f * 5000.0f + 0.1f * 1000.0f);
    EXPECT_FLOAT_EQ(f[2], -0.4f * 4000.0f + 0.1f * 1000.0f);
    EXPECT_FLOAT_EQ(f[3], 0.4f * 4000.0f - 0.1f * 1000.0f);
    float sum = 0.0f;
    for (float x : f) sum += x;
    EXPECT_NEAR(sum, 0.0f, 1e-3f) << "bars only move load, they never lift the car";

    // The lifted wheel gets no force, yet its travel of 1.0 still loads its neighbour: 0.8 * 5000
    // + 0.3 * 1000 = 4300.
    const auto airborne = CarStability::AntiRollForces({1.0f, 0.2f, 0.5f, 0.5f}, {false, true, true, true}, k);
    EXPECT_FLOAT_EQ(airborne[0], 0.0f);
    EXPECT_FLOAT_EQ(airborne[1], 0.8f * 5000.0f + 0.3f * 1000.0f);
    EXPECT_FLOAT_EQ(CarStability::SuspensionTravel(false, -0.3f, 0.3f, 0.2f), 1.0f);
    // On the ground the travel is (0.4 - 0.3) / 0.2 = 0.5; off the ground it is 1 whatever the
    // distances.
    EXPECT_FLOAT_EQ(CarStability::SuspensionTravel(true, -0.4f, 0.3f, 0.2f), 0.5f);
}

TEST(CarStabilityTraction, RearGripGrowsForBurnoutsAndWithSpeed) {
    HandlingModeSettings h;
    h.ForwardTireFriction.keys.clear();  // flat curves isolate the offsets
    h.SidewaysTireFriction.keys.clear();
    EXPECT_FLOAT_EQ(CarStability::RearTractionFactors(0.0f, 0.0f, h).forward, 1.3f);
    EXPECT_FLOAT_EQ(CarStability::RearTractionFactors(30.0f, 0.0f, h).forward, 1.15f);
    EXPECT_FLOAT_EQ(CarStability::RearTractionFactors(60.0f, 0.0f, h).forward, 1.0f);
    EXPECT_FLOAT_EQ(CarStability::RearTractionFactors(0.0f, 0.0f, h).sideways, 1.0f);
    // Sideways grip gains 0.003 per unit of speed, so 150 gives 1.45. The same slope would reach
    // 2.5 at 500, where the cap of 1.9 holds instead.
    EXPECT_FLOAT_EQ(CarStability::RearTractionFactors(150.0f, 0.0f, h).sideways, 1.45f);
    EXPECT_FLOAT_EQ(CarStability::RearTractionFactors(500.0f, 0.0f, h).sideways, 1.9f);
    EXPECT_FLOAT_EQ(CarStability::FrontTractionFactors(h).sideways, 0.9f);

    const HandlingModeSettings shaped;
    EXPECT_LT(CarStability::RearTractionFactors(100.0f, 1.2f, shaped).sideways,
              CarStability::RearTractionFactors(100.0f, 0.1f, shaped).sideways)
        << "a sliding tyre keeps less grip than a gripping one";
}

}  // namespace
}  // namespace sr
