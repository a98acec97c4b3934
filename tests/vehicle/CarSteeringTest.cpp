/*
 * Checks the steering chain as pure functions: smoothing of the driver's input, the lock that
 * shrinks with speed, the yaw helper and the roll of the steering wheel model. Smoothing is tested
 * over time by stepping it until it reaches the target, the rest by single calls. Rates and speed
 * bands come from a default HandlingModeSettings, so changing those defaults changes the expected
 * numbers here.
 */
#include "vehicle/CarSteering.h"

#include <gtest/gtest.h>

#include "vehicle/HandlingModeSettings.h"

namespace sr {
namespace {

// Frames of `dt` until the steering input reaches `target` from `start`.
float SecondsToReach(float start, float target, float movementRate, float autoCenterRate, float dt = 0.001f) {
    float input = start;
    int frames = 0;
    // The exact comparison ends because smoothing lands on the target instead of stepping past it.
    // The frame cap turns a target that is never reached into a long time and a failed check
    // rather than a hang.
    while (input != target && frames < 100000) {
        input = CarSteering::SmoothInput(input, target, movementRate, autoCenterRate, dt);
        ++frames;
    }
    return static_cast<float>(frames) * dt;
}

TEST(CarSteeringInput, DefaultRatesTakeAboutSevenTenthsToLockAndAThirdBack) {
    const HandlingModeSettings h;
    EXPECT_NEAR(SecondsToReach(0.0f, 1.0f, h.movementRate, h.autoCenterRate), 1.0f / 1.3f, 0.005f);
    // Returning to centre uses both rates together, 1.3 + 1.7 = 3.0 per second, hence a third of a
    // second against 0.77 s on the way out.
    EXPECT_NEAR(SecondsToReach(1.0f, 0.0f, h.movementRate, h.autoCenterRate), 1.0f / 3.0f, 0.005f);
    EXPECT_NEAR(SecondsToReach(0.0f, -1.0f, h.movementRate, h.autoCenterRate), 1.0f / 1.3f, 0.005f)
        << "only the first step from centre to the left counts as crossing it (zero is positive)";
}

TEST(CarSteeringInput, ReversalUsesTheCombinedRateUntilItCrossesZero) {
    const HandlingModeSettings h;
    EXPECT_FLOAT_EQ(CarSteering::InputRate(-1.0f, 1.0f, 1.3f, 1.7f), 3.0f);
    EXPECT_FLOAT_EQ(CarSteering::InputRate(0.2f, 1.0f, 1.3f, 1.7f), 1.3f);
    // The way from -1 to 0 runs at 3.0 and the way from 0 to 1 at 1.3, so the reversal takes about
    // 0.33 + 0.77 = 1.10 s.
    EXPECT_NEAR(SecondsToReach(-1.0f, 1.0f, h.movementRate, h.autoCenterRate), 1.0f / 3.0f + 1.0f / 1.3f, 0.01f);
    // The remote record's rates of 6 per second make both directions quick.
    EXPECT_NEAR(SecondsToReach(0.0f, 1.0f, 6.0f, 6.0f), 1.0f / 6.0f, 0.005f);
}

TEST(CarSteeringInput, TargetsAreClampedSoStrongTiltStillMeansFullLock) {
    EXPECT_FLOAT_EQ(CarSteering::SmoothInput(0.99f, 3.5f, 1.3f, 1.7f, 1.0f), 1.0f);
    // The bot's angle is divided by its maximum and clamped: 30 / 20 gives 1, and -5 / 20 gives
    // -0.25. A maximum of zero yields 0 instead of a division.
    EXPECT_FLOAT_EQ(CarSteering::BotTarget(30.0f, 20.0f), 1.0f);
    EXPECT_FLOAT_EQ(CarSteering::BotTarget(-5.0f, 20.0f), -0.25f);
    EXPECT_FLOAT_EQ(CarSteering::BotTarget(5.0f, 0.0f), 0.0f);
}

TEST(CarSteeringLock, LockShrinksWithSpeedToTheHighSpeedLock) {
    EXPECT_FLOAT_EQ(CarSteering::SteerLock(25.0f, 10.0f, 150.0f, 0.0f), 25.0f);
    // Halfway to the top speed the lock is halfway between 25 and 10. Past the top speed it stays
    // at 10, and a top speed of zero gives the high speed lock too.
    EXPECT_FLOAT_EQ(CarSteering::SteerLock(25.0f, 10.0f, 150.0f, 75.0f), 17.5f);
    EXPECT_FLOAT_EQ(CarSteering::SteerLock(25.0f, 10.0f, 150.0f, 300.0f), 10.0f);
    EXPECT_FLOAT_EQ(CarSteering::SteerLock(25.0f, 10.0f, 0.0f, 0.0f), 10.0f);
    EXPECT_FLOAT_EQ(CarSteering::WheelAngle(1.5f, 17.5f), 17.5f);
    EXPECT_FLOAT_EQ(CarSteering::WheelAngle(-0.5f, 17.5f), -8.75f);
}

TEST(CarSteeringHelper, YawAssistBelowTheDeadZoneOnlyActsUnderThrottle) {
    const HandlingModeSettings h;
    CarSteering::YawAssistInput in;
    in.steerInput = 1.0f;
    // Speed is passed in twice, in km/h and in m/s, and the two must describe the same motion.
    in.speedKmh = 3.6f * 4.0f;
    in.velocityMs = 4.0f;
    EXPECT_FLOAT_EQ(CarSteering::YawAssist(in, h), 0.0f);
    in.throttle = 1.0f;
    EXPECT_NEAR(CarSteering::YawAssist(in, h), 0.02f * 1.0f, 1e-6f);
    in.handbrake = 1.0f;
    EXPECT_FLOAT_EQ(CarSteering::YawAssist(in, h), 0.0f);

    in.throttle = 0.0f;
    in.handbrake = 0.0f;
    // At 16 m/s the assist acts without throttle, and driving backwards flips its sign.
    in.velocityMs = 16.0f;
    in.speedKmh = 57.6f;
    EXPECT_NEAR(CarSteering::YawAssist(in, h), 0.02f, 1e-6f);
    in.direction = -1;
    EXPECT_NEAR(CarSteering::YawAssist(in, h), -0.02f, 1e-6f);
}

TEST(CarSteeringHelper, StrengthsFollowTheSpeedBandAndAnEmptyBandGivesTheBase) {
    HandlingModeSettings h;
    EXPECT_FLOAT_EQ(CarSteering::HelperSpeedWeight(250.0f, h), 0.5f);
    EXPECT_FLOAT_EQ(CarSteering::LinearVelocityStrength(250.0f, h), 0.3f);
    // Equal ends make the band zero wide; the weight is then 0 at any speed, which leaves the base
    // strength.
    h.SteerHelperSpeedMin = h.SteerHelperSpeedMax = 200.0f;
    EXPECT_FLOAT_EQ(CarSteering::HelperSpeedWeight(400.0f, h), 0.0f);
    EXPECT_FLOAT_EQ(CarSteering::LinearVelocityStrength(400.0f, h), h.SteerHelperLinearVelStrengthBase);
    h.SteerHelperVelocityDeadZoneStart = h.SteerHelperVelocityDeadZoneEnd = 10.0f;
    EXPECT_FLOAT_EQ(CarSteering::DeadZoneWeight(50.0f, h), 0.0f);
}

TEST(CarSteeringWheelModel, RollsTowardThreeTimesTheWheelAngleTheShortWay) {
    EXPECT_FLOAT_EQ(CarSteering::SteeringWheelRoll(0.0f, 10.0f, 1.0f), -30.0f);
    // The model turns against the wheel angle, toward -3 * 10 = -30. A step of 0.02 s covers a
    // tenth of the way and a full second covers all of it.
    EXPECT_FLOAT_EQ(CarSteering::SteeringWheelRoll(0.0f, 10.0f, 0.02f), -3.0f);
    // From 350 the short way to 0 is up to 360, so the result may leave the 0 to 360 range.
    EXPECT_FLOAT_EQ(CarSteering::SteeringWheelRoll(350.0f, 0.0f, 1.0f), 360.0f);
}

}  // namespace
}  // namespace sr
