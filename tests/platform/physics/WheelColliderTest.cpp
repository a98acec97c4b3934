/*
 * Drives a four-wheeled test car on a flat road and checks suspension load, drive, braking, slip,
 * steering and the pose for the wheel model. Each test gets a new scene and first steps it until
 * the springs have settled, because loads and slips read earlier would still carry the drop.
 * Torques, steer angles or a velocity are then set, the scene is stepped again, and the results
 * are read from the body and from each wheel's `GetGroundHit`.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestChassis.h"
#include "platform/core/MathUtil.h"

namespace sr {
namespace {

using testing::PhysicsTestScene;
using testing::TestChassis;

struct ChassisOnRoad : ::testing::Test {
    PhysicsTestScene s;
    // Starts 5 cm above rest height so that the springs have something to settle, and far back to
    // leave road ahead: 4 s at 83 m/s takes about 330 m.
    TestChassis car{s, "Car", {0.0f, TestChassis::kRestHeight + 0.05f, -400.0f}};
    ChassisOnRoad() { s.FlatRoad(1000.0f, 20.0f); }
};

TEST_F(ChassisOnRoad, SettlesWithAQuarterOfTheWeightOnEachWheel) {
    s.Step(150);
    // 1200 * 9.81 / 4 = 2943 N, checked to within 5 %, about 147 N.
    const float quarter = TestChassis::kMass * 9.81f / 4.0f;
    for (WheelCollider* wheel : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit)) << wheel->gameObject().name();
        EXPECT_NEAR(hit.force, quarter, 0.05f * quarter) << wheel->gameObject().name();
        EXPECT_NEAR(wheel->compression(), 0.5f * wheel->suspensionDistance, 0.02f) << wheel->gameObject().name();
    }
    EXPECT_LT(glm::length(car.body->velocity()), 0.02f);
}

TEST_F(ChassisOnRoad, DriveTorqueAcceleratesAndBrakeTorqueStops) {
    s.Step(50);
    car.SetMotor(500.0f);
    s.Step(150);  // 3 s
    const float driven = car.forwardSpeed();
    // 1000 N m at the rear axle on 0.35 m wheels pushes 1200 kg at about 2.4 m/s^2.
    EXPECT_GT(driven, 5.0f);
    // 3 s at 2.4 m/s^2 would give about 7.1 m/s without losses, so more than 7.5 means force from
    // nowhere.
    EXPECT_LT(driven, 7.5f);
    WheelHit hit;
    ASSERT_TRUE(car.rearLeft().GetGroundHit(hit));
    EXPECT_GT(hit.forwardForce, 0.0f);
    EXPECT_GT(car.rearLeft().rpm(), 0.0f);

    car.SetMotor(0.0f);
    car.SetBrake(1500.0f);
    int steps = 0;
    // The cap ends the loop even if the brakes fail to stop the car; the check below then reports
    // the speed.
    while (car.forwardSpeed() > 0.01f && steps < 500) {
        s.Step();
        ++steps;
    }
    EXPECT_LT(steps, 150) << "still rolling at " << car.forwardSpeed();
    s.Step(100);  // held: brakes never drive the car backwards
    EXPECT_NEAR(car.forwardSpeed(), 0.0f, 0.02f);
    EXPECT_NEAR(car.rearLeft().rpm(), 0.0f, 1.0f);
}

TEST_F(ChassisOnRoad, WheelspinUnderHeavyDriveGivesClearlyPositiveForwardSlip) {
    s.Step(50);
    // 3000 N m on a 0.35 m wheel asks for about 8570 N of push, nearly three times the 2943 N
    // resting on it, so the tyres break loose.
    car.SetMotor(3000.0f);
    s.Step(25);
    for (WheelCollider* wheel : {&car.rearLeft(), &car.rearRight()}) {
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_GT(hit.forwardSlip, 0.5f);
        const float surfaceSpeed = wheel->angularVelocity() * wheel->radius;
        EXPECT_GT(surfaceSpeed, car.forwardSpeed() + 1.0f);
    }
    WheelHit front;
    ASSERT_TRUE(car.frontLeft().GetGroundHit(front));
    EXPECT_NEAR(front.forwardSlip, 0.0f, 0.05f);
}

TEST_F(ChassisOnRoad, LockedWheelUnderHardBrakingShowsLargeNegativeSlip) {
    s.Step(50);
    car.body->SetVelocity(car.body->transform().forward() * 20.0f);
    // Lets the wheels spin up to the road speed that the body was given directly.
    s.Step(5);
    car.SetBrake(20000.0f);
    s.Step(3);
    for (WheelCollider* wheel : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_LT(hit.forwardSlip, -0.9f) << wheel->gameObject().name();
        EXPECT_EQ(wheel->rpm(), 0.0f) << wheel->gameObject().name();
    }
    // Only 0.06 s of braking has passed, so the slip comes from stopped wheels under a moving car,
    // not from a car at rest.
    EXPECT_GT(car.forwardSpeed(), 15.0f);
}

TEST_F(ChassisOnRoad, PositiveSteerTurnsRightAndTheFrontSlipAngleShowsIt) {
    s.Step(50);
    car.body->SetVelocity({0, 0, 15});
    for (WheelCollider* w : car.wheels) w->ConfigureVehicleSubsteps(1000.0f, 1, 1);
    car.frontLeft().steerAngle = car.frontRight().steerAngle = 5.0f;
    s.Step(25);
    EXPECT_GT(car.body->angularVelocity().y, 0.2f);  // yaw to the right
    EXPECT_GT(car.body->transform().position().x, 0.1f);
    WheelHit hit;
    ASSERT_TRUE(car.frontLeft().GetGroundHit(hit));
    EXPECT_LT(hit.sidewaysSlip, 0.0f);    // the road slides to the turned wheel's left
    EXPECT_GT(hit.sidewaysForce, 0.0f);   // and the tyre pulls the car to the right
    // The cosine bound allows about 2.6 degrees of error. A wheel that ignored its steering would
    // give cos 5 = 0.9962 and fail.
    EXPECT_NEAR(glm::dot(hit.forwardDir, math::AngleAxis(5.0f, math::kUp) * car.body->transform().forward()), 1.0f, 1e-3f);
}

TEST_F(ChassisOnRoad, StaysCalmAtThreeHundredKilometresPerHourOnOneSubstep) {
    s.Step(50);
    // One substep on either side of the speed threshold, the coarsest setting, where stiff tyre
    // forces are most likely to start swinging.
    for (WheelCollider* w : car.wheels) w->ConfigureVehicleSubsteps(1000.0f, 1, 1);
    car.body->SetVelocity({0, 0, 83.0f});
    car.SetMotor(300.0f);  // about what the drag of the real car would take
    float worstYawRate = 0.0f;
    for (int i = 0; i < 200; ++i) {
        car.frontLeft().steerAngle = car.frontRight().steerAngle = 0.5f * std::sin(0.1f * static_cast<float>(i));
        s.Step();
        // Keeps the peak, since a swing that dies out before the last step would otherwise go
        // unseen.
        worstYawRate = std::max(worstYawRate, std::fabs(car.body->angularVelocity().y));
        for (WheelCollider* w : car.wheels) ASSERT_TRUE(w->isGrounded()) << "step " << i;
    }
    EXPECT_LT(worstYawRate, 0.3f);
    EXPECT_NEAR(car.body->transform().position().y, TestChassis::kRestHeight, 0.05f);
    EXPECT_GT(car.forwardSpeed(), 75.0f);
}

TEST_F(ChassisOnRoad, AParkedCarDoesNotCreep) {
    s.Step(100);
    // Taken after 2 s of settling, so only creep counts: under 5 mm in the next 10 s, with no
    // brake set here.
    const Vector3 parked = car.body->transform().position();
    s.Step(500);
    EXPECT_LT(glm::length(car.body->transform().position() - parked), 0.005f);
    for (WheelCollider* w : car.wheels) EXPECT_NEAR(w->rpm(), 0.0f, 0.5f);
}

TEST_F(ChassisOnRoad, WheelModelPoseFollowsSuspensionSteerAndSpin) {
    s.Step(100);
    Vector3 position;
    Quaternion rotation;
    WheelCollider& wheel = car.frontLeft();
    wheel.GetWorldPose(position, rotation);
    // Resting at half travel: the wheel centre sits 0.15 m below its attachment point, on the ground.
    EXPECT_NEAR(position.y, TestChassis::kRestHeight - 0.15f, 0.01f);
    EXPECT_NEAR(position.y - wheel.radius, 0.0f, 0.01f);
    wheel.steerAngle = 20.0f;
    // Read again without a step, so the pose has to use the new steer angle at once.
    wheel.GetWorldPose(position, rotation);
    EXPECT_NEAR(math::Angle(rotation * math::kForward, car.body->transform().forward()), 20.0f, 0.5f);
}

}  // namespace
}  // namespace sr
