/*
 * Spawns an S15 on a CarTestRig, changes a copy of the rig's record, and hands it to
 * TuningStageLoad together with a CarSetupState. Most results are read straight after the call,
 * from the body, the car controller and the wheels. Wheel heights and the loaded event are the
 * exception: they need one more frame. The turbo sound object depends on what earlier loads did,
 * so its cases each get a rig of their own.
 */
#include "tuning/CarTuningController.h"

#include <gtest/gtest.h>

#include "events/VoidEvent.h"
#include "events/IGameEventListener.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/CarWheel.h"
#include "vehicle/CarTestRig.h"

namespace sr {
namespace {

using testing::CarTestRig;

TEST(CarTuningLoad, ASetupReachesTheBodyAndTheDrivetrain) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15", 0, false);
    CarData data = rig.record;
    data.engineStage = 3;
    data.gearboxStage = 2;
    // Bias and shifting delay are kept in hundredths and reach the car as fractions: 65 becomes
    // 0.65 and 35 becomes 0.35.
    data.brakeBias = 65;
    CarSetupState state(rig.Specs("S15"), data);
    state.GearShiftingDelay = 35;
    rig.tuning->TuningStageLoad(data, state, true);

    EXPECT_FLOAT_EQ(rig.body->mass(), static_cast<float>(state.Weight));
    EXPECT_FLOAT_EQ(car.engineTorque, static_cast<float>(state.Torque));
    EXPECT_FLOAT_EQ(car.brakeTorque, static_cast<float>(state.BrakeTorque));
    EXPECT_FLOAT_EQ(car.maxSpeed, static_cast<float>(state.SpeedLimit));
    EXPECT_FLOAT_EQ(car.maxEngineRPM, static_cast<float>(state.EngineLimitRPM));
    EXPECT_FLOAT_EQ(car.gearShiftingDelay, 0.35f);
    EXPECT_FLOAT_EQ(car.brakeFR, 0.65f);
    EXPECT_EQ(rig.tuning->carData, data);
    // Stops the test on a wrong gear count before the last gear is read below.
    ASSERT_EQ(car.gearSpeeds.size(), static_cast<std::size_t>(rig.Specs("S15").GearCount));
    // The speed limit sits at 95 % of the last gear's speed, so a limit of 285 would give a last
    // gear of 300.
    EXPECT_NEAR(car.gearSpeeds.back(), state.SpeedLimit / 0.95f, 0.01f) << "ratios regenerated for the new top speed";
}

TEST(CarTuningLoad, StanceMovesTheWheelsAndTheRideHeightWaitsOneStep) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15", 0, false);
    // These frames pass before the listener is attached, so nothing raised in them is counted.
    rig.Frames(2);
    ArchitectureTools::Events::VoidEvent loaded;
    int raised = 0;
    struct Counter : ArchitectureTools::Events::IGameEventListener<ArchitectureTools::Events::Void> {
        int* count;
        explicit Counter(int* c) : count(c) {}
        void OnEventRaised(ArchitectureTools::Events::Void) override { ++*count; }
    } counter(&raised);
    loaded.RegisterListener(&counter);
    rig.tuning->carTuneLoaded = &loaded;

    // Ordered front left, front right, rear left, rear right; taken before the load so that the
    // shifts are measured from the untuned positions.
    const std::array<float, 4> startX = rig.tuning->wheelStartX();
    CarData data = rig.record;
    data.frontOffset = 2;
    data.rearOffset = -1;
    data.frontCamber = -3;
    data.rearCamber = -1;
    data.frontHeight = -4;
    data.rearHeight = 2;
    rig.tuning->TuningStageLoad(data, *rig.setup, true);
    // Offsets are scaled by a hundredth, while camber is passed on unchanged.
    EXPECT_FLOAT_EQ(car.frontOffset, 0.02f);
    EXPECT_FLOAT_EQ(car.rearOffset, -0.01f);
    EXPECT_FLOAT_EQ(car.frontCamber, -3.0f);
    EXPECT_FLOAT_EQ(car.rearCamber, -1.0f);
    // Left wheels subtract the offset and right wheels add it, so one sign moves both wheels of an
    // axle in opposite directions: front 2 gives -0.02 and +0.02, rear -1 gives +0.01 and -0.01.
    EXPECT_FLOAT_EQ(car.FrontLeftWheelCollider->transform().localPosition().x, startX[0] - 0.02f);
    EXPECT_FLOAT_EQ(car.FrontRightWheelCollider->transform().localPosition().x, startX[1] + 0.02f);
    EXPECT_FLOAT_EQ(car.RearLeftWheelCollider->transform().localPosition().x, startX[2] + 0.01f);
    EXPECT_FLOAT_EQ(car.RearRightWheelCollider->transform().localPosition().x, startX[3] - 0.01f);
    EXPECT_FLOAT_EQ(car.FrontLeftWheelCollider->camber, -3.0f);
    EXPECT_EQ(car.FrontLeftWheelCollider->wheelCollider->center, Vector3(0.0f)) << "heights wait for the next step";
    EXPECT_EQ(raised, 0);

    rig.Frames(1);
    // Height is scaled by a hundredth and changes sign on the collider centre: -4 gives +0.04 and
    // 2 gives -0.02.
    EXPECT_EQ(car.FrontLeftWheelCollider->wheelCollider->center, Vector3(0.0f, 0.04f, 0.0f));
    EXPECT_EQ(car.RearRightWheelCollider->wheelCollider->center, Vector3(0.0f, -0.02f, 0.0f));
    // Raised once, by the same step that applies the heights, so a listener finds the stance
    // complete.
    EXPECT_EQ(raised, 1);
    loaded.UnregisterListener(&counter);
}

TEST(CarTuningLoad, TurboSoundsPlayForBoostedCarsAndStayOn) {
    // Either a base multiplier above 100 or a boost stage above 0 is enough to switch the sounds
    // on; 100 with stage 0 is the car without boost.
    struct Case {
        int baseTurboTorqueMult;
        int boostStage;
        bool on;
    };
    for (const Case& c : {Case{120, 0, true}, Case{100, 0, false}, Case{100, 1, true}}) {
        CarTestRig rig;
        rig.Spawn("S15", 0, false);
        CarSpecs specs = rig.Specs("S15");
        specs.BaseTurboTorqueMult = c.baseTurboTorqueMult;
        CarData data = rig.record;
        data.boostStage = c.boostStage;
        CarSetupState state(specs, data);
        GameObject* sound = rig.tuning->carTurboSounds;
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->activeSelf()) << "switched off when the car is set up";
        rig.tuning->TuningStageLoad(data, state, true);
        EXPECT_EQ(sound->activeSelf(), c.on) << c.baseTurboTorqueMult << " / stage " << c.boostStage;
        if (c.on) {
            specs.BaseTurboTorqueMult = 100;
            data.boostStage = 0;
            CarSetupState plain(specs, data);
            rig.tuning->TuningStageLoad(data, plain, true);
            EXPECT_TRUE(sound->activeSelf()) << "a later load never switches them off";
        }
    }
}

}  // namespace
}  // namespace sr
