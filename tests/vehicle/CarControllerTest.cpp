/*
 * Drives a whole spawned car through the test rig and checks the clutch, gearbox, engine limit and
 * steering by reading the controller's state after some physics steps. A test builds its own rig,
 * spawns a car, usually lets it settle, then sets pedals and advances time, either by a fixed
 * amount or with Until, which gives up after its time limit. The gearbox choice sits in the shared
 * VehicleSettings instance, so the tests that want manual gears set it after building the rig and
 * before Spawn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/CarWheel.h"
#include "vehicle/CarTestRig.h"

namespace sr {
namespace {

using testing::CarTestRig;

// Averages both rear wheels' own speed, which runs ahead of the body when they spin; the clutch
// closes by this speed, not by the car's.
float RearWheelKmh(const VDK_CarControllerV3& car) {
    return 0.5f * (car.RearLeftWheelCollider->wheelRPMToSpeed() + car.RearRightWheelCollider->wheelRPMToSpeed());
}

TEST(CarControllerClutch, StandingStartSlipsAtAFifthThenClosesByTenKmh) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15");
    rig.Settle();
    ASSERT_TRUE(car.EngineRunning());
    rig.Pedals(1.0f, 0.0f);
    rig.Frames(4);
    // A clutch input of 0 is closed and 1 is open, so 0.2 still passes four fifths of the torque.
    EXPECT_NEAR(car.clutchInput, 0.2f, 0.05f) << "mostly engaged at a standstill";
    EXPECT_GT(car.clutchInput, 0.0f);
    ASSERT_TRUE(rig.Until([&] { return RearWheelKmh(car) > 10.5f; }, 5.0f));
    // Two more steps let the clutch input follow the wheel speed before it is read.
    rig.Frames(2);
    EXPECT_LT(car.clutchInput, 0.01f) << "closed once the rear wheels pass 10 km/h";
}

TEST(CarControllerClutch, HandbrakeOpensTheClutchAndLeavesTheFrontBrakesAsTheyWere) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15");
    rig.Settle();
    rig.Pedals(1.0f, 0.0f);
    ASSERT_TRUE(rig.Until([&] { return rig.ForwardKmh() > 40.0f; }, 10.0f));
    // Part braking first gives the front wheels a torque above zero; from zero, the later
    // comparison could not tell an untouched brake from a cleared one.
    rig.Pedals(0.0f, 0.4f);
    rig.Frames(3);
    const float frontBrake = car.FrontLeftWheelCollider->wheelCollider->brakeTorque;
    ASSERT_GT(frontBrake, 0.0f);
    // The brake pedal is released here, so a front torque worked out from the pedals would drop to
    // zero instead of keeping its old value.
    rig.Pedals(1.0f, 0.0f, 0.0f, 1.0f);
    rig.Frames(5);
    EXPECT_FLOAT_EQ(car.clutchInput, 1.0f);
    EXPECT_FLOAT_EQ(car.RearLeftWheelCollider->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(car.RearLeftWheelCollider->wheelCollider->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(car.FrontLeftWheelCollider->wheelCollider->brakeTorque, frontBrake);
    EXPECT_FLOAT_EQ(car.RearLeftWheelCollider->wheelCollider->brakeTorque, car.brakeTorque);
}

TEST(CarControllerGearbox, AutomaticReverseNeedsAStopWithTheBrakeReleasedFirst) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("ND5");
    rig.Settle();
    // Braking from speed to a stop, with the pedal held, stays in first gear.
    rig.Pedals(1.0f, 0.0f);
    ASSERT_TRUE(rig.Until([&] { return rig.ForwardKmh() > 30.0f; }, 10.0f));
    rig.Pedals(0.0f, 1.0f);
    ASSERT_TRUE(rig.Until([&] { return rig.SpeedKmh() < 0.5f; }, 10.0f));
    // The extra second with the pedal held gives an unwanted change time to show up in direction.
    rig.Seconds(1.0f);
    EXPECT_EQ(car.direction, 1);

    // Released, then held at a standstill: reverse after the shift delay.
    rig.Pedals(0.0f, 0.0f);
    rig.Frames(3);
    EXPECT_TRUE(car.canGoReverseNow);
    rig.Pedals(0.0f, 1.0f);
    rig.Frames(2);
    EXPECT_TRUE(car.changingGear);
    // The change is timed: changingGear is set first and direction flips once gearShiftingDelay
    // has run.
    EXPECT_EQ(car.direction, 1);
    ASSERT_TRUE(rig.Until([&] { return car.direction == -1; }, car.gearShiftingDelay + 0.1f));
    // Reverse shares index 0 with first gear; direction tells them apart.
    EXPECT_EQ(car.currentGear, 0);
    rig.Seconds(2.0f);
    EXPECT_LT(rig.ForwardKmh(), -5.0f) << "the brake pedal drives a reversing car";
    EXPECT_GT(car._gasInput(), 0.9f);

    // The throttle pedal now brakes; stopped and released, first gear comes back.
    rig.Pedals(1.0f, 0.0f);
    // Both conditions count, because direction can flip to 1 while the change is still running.
    ASSERT_TRUE(rig.Until([&] { return car.direction == 1 && !car.changingGear; }, 8.0f));
    EXPECT_EQ(car.currentGear, 0);
}

TEST(CarControllerGearbox, ManualGearDownFromFirstIsReverseAndGearUpReturnsAtOnce) {
    CarTestRig rig;
    VehicleSettings::Instance().useAutomaticGear = false;
    VDK_CarControllerV3& car = rig.Spawn("ND5");
    rig.Settle();
    ASSERT_EQ(car.currentGear, 0);
    // Index 0 has no lower gear, so this command flips direction instead.
    rig.listener->GearDown();
    EXPECT_TRUE(car.changingGear);
    ASSERT_TRUE(rig.Until([&] { return !car.changingGear; }, 1.0f));
    EXPECT_EQ(car.direction, -1);
    EXPECT_EQ(car.currentGear, 0);
    rig.Pedals(1.0f, 0.0f);
    rig.Seconds(1.5f);
    EXPECT_LT(rig.ForwardKmh(), -3.0f) << "in manual the throttle drives backwards in reverse";

    rig.Pedals(0.0f, 0.0f);
    rig.listener->GearUp();
    EXPECT_EQ(car.direction, 1) << "leaving reverse is immediate";
    // Direction is already 1, but the timed change must end before the next command can count as
    // first to second.
    ASSERT_TRUE(rig.Until([&] { return !car.changingGear; }, 1.0f));
    EXPECT_EQ(car.currentGear, 0);
    rig.listener->GearUp();
    ASSERT_TRUE(rig.Until([&] { return !car.changingGear; }, 1.0f));
    EXPECT_EQ(car.currentGear, 1);
}

TEST(CarControllerGearbox, ABotIsAutomaticWhateverThePlayerChoseAndIgnoresGearCommands) {
    CarTestRig rig;
    VehicleSettings::Instance().useAutomaticGear = false;
    VDK_CarControllerV3& car = rig.Spawn("ND5");
    car.SelfDrive = true;
    rig.Settle();
    EXPECT_TRUE(car.automaticGear());
    // An accepted command sets changingGear within the call, as the manual test shows, so the flag
    // can be checked without a step in between.
    rig.listener->GearUp();
    rig.listener->GearDown();
    EXPECT_FALSE(car.changingGear);
    car.gasInput = 1.0f;  // a bot's pedals are written straight into the car
    rig.Seconds(8.0f);
    EXPECT_GE(car.currentGear, 2) << "the automatic gearbox shifted up on its own";
}

TEST(CarControllerGearbox, AZeroGearCountIsAnErrorAndKeepsTheOldRatios) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("ND5", 0, false);
    const std::vector<float> ratios = car.gearRatios;
    CarSpecs broken = rig.Specs("ND5");
    broken.GearCount = 0;
    car.carSpecs = &broken;
    LogCapture log;
    car.GenerateGearRatios();
    EXPECT_TRUE(log.HasExact(LogLevel::Error,
                             "You are trying to set your vehicle gear to 0 or below! Why you trying to do this???"));
    // The count is set to 1 although the table is refused and the ratios stay.
    EXPECT_EQ(car.totalGears, 1);
    EXPECT_EQ(car.gearRatios, ratios);
    // The local specs are destroyed before the rig, so the pointer must go back to specs that
    // outlive the car.
    car.carSpecs = &rig.Specs("ND5");
}

TEST(CarControllerEngine, TheHardCutEngagesOnlyWhenTheLimitDropsBelowTheEngine) {
    CarTestRig rig;
    VehicleSettings::Instance().useAutomaticGear = false;
    VDK_CarControllerV3& car = rig.Spawn("ND5");
    rig.Settle();
    rig.Pedals(1.0f, 0.0f);
    float highest = 0.0f;
    ASSERT_TRUE(rig.Until([&] {
        // The condition also records the peak, so a brief overshoot on the way up would still be
        // caught.
        highest = std::max(highest, car.engineRPM);
        return car.engineRPM > 0.97f * car.maxEngineRPM;
    }, 15.0f));
    rig.Seconds(1.0f);  // against the limiter in first gear
    // The engine step stops at the limit while the hard cut needs 5 % more, so revving alone
    // cannot trigger it.
    for (int i = 0; i < 50; ++i) {
        rig.Frames(1);
        highest = std::max(highest, car.engineRPM);
        EXPECT_FALSE(car.cutGas);
    }
    EXPECT_LE(highest, car.maxEngineRPM) << "the engine step alone never passes the limit";

    // A new setup with a much lower limit while driving: the cut engages, the throttle goes.
    const float limit = 0.8f * car.engineRPM;
    // The engine now turns at 1 / 0.8 = 1.25 times its limit, well past the 1.05 that trips the
    // cut.
    car.maxEngineRPM = limit;
    rig.Frames(1);
    EXPECT_TRUE(car.cutGas);
    EXPECT_FLOAT_EQ(car._gasInput(), 0.0f);
    EXPECT_FLOAT_EQ(car.clutchInput, 1.0f);
    ASSERT_TRUE(rig.Until([&] { return !car.cutGas; }, 3.0f));
    EXPECT_LT(car.engineRPM, limit) << "released as soon as the engine is below the limit";
}

TEST(CarControllerEngine, WithoutHelperForcesTheEngineIdlesAndTheBodyHasNoDrag) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15");
    rig.Settle();
    // Revving first lifts the engine off idle, so its return to minEngineRPM is a real change.
    rig.Pedals(1.0f, 0.0f);
    rig.Seconds(1.0f);
    car.HelperForcesEnabled = false;
    rig.Pedals(0.0f, 0.0f);
    rig.Frames(2);
    EXPECT_FLOAT_EQ(car.engineRPM, car.minEngineRPM);
    EXPECT_FLOAT_EQ(rig.body->drag(), 0.0f);
}

TEST(CarControllerSteering, TheLockAtSeventyFiveKmhIsSeventeenAndAHalfDegrees) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15");
    rig.Settle();
    ASSERT_TRUE(rig.Until([&] {
        rig.Pedals(rig.ForwardKmh() < 75.0f ? 0.6f : 0.0f, 0.0f);
        return std::fabs(rig.ForwardKmh() - 75.0f) < 0.3f;
    }, 20.0f));
    rig.Pedals(0.0f, 0.0f, 1.0f);
    rig.Frames(1);
    // steerAngle is the lock for the current speed, not the angle of the wheels: 25 - 15 * 75 /
    // 150 = 17.5. The 0.3 km/h allowed above shifts it by 0.03 degrees.
    EXPECT_NEAR(car.steerAngle, 17.5f, 0.1f);
    EXPECT_NEAR(car.steerAngle, 25.0f - 15.0f * car.speed / 150.0f, 1e-3f);
    rig.Frames(25);  // the input reaches full lock (6 per second with the remote rates)
    EXPECT_FLOAT_EQ(car.steerInput, 1.0f);
    // At full input the wheel angle equals the lock.
    EXPECT_NEAR(car.FrontLeftWheelCollider->steerAngle(), car.steerAngle, 1e-4f);
    EXPECT_FLOAT_EQ(car.caliperRotationAngle, car.FrontLeftWheelCollider->steerAngle());
}

TEST(CarControllerSteering, ABotSteersToItsTargetAngleOverTheCurrentLock) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15");
    car.SelfDrive = true;
    rig.Settle();
    // The steering input is the target divided by the lock, so half the lock gives 0.5, and -100
    // degrees is clamped to -1.
    car.AiTargetSteerAngle = 0.5f * car.steerAngle;
    rig.Seconds(1.0f);
    EXPECT_NEAR(car.steerInput, 0.5f, 0.01f);
    car.AiTargetSteerAngle = -100.0f;
    rig.Seconds(1.0f);
    EXPECT_FLOAT_EQ(car.steerInput, -1.0f);
}

TEST(CarControllerInput, WithoutAListenerTheCarSaysSoAndCannotBeShifted) {
    // The capture must exist before the rig and the car, or the warning would be missed.
    LogCapture log;
    CarTestRig rig(false);
    VDK_CarControllerV3& car = rig.Spawn("ND5");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No active input listeners found"));
    rig.Settle();
    EXPECT_EQ(car.currentGear, 0);
}

}  // namespace
}  // namespace sr
