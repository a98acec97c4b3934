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
    TestChassis car{s, "Car", {0.0f, TestChassis::kRestHeight + 0.05f, -400.0f}};
    ChassisOnRoad() { s.FlatRoad(1000.0f, 20.0f); }
};

TEST_F(ChassisOnRoad, SettlesWithAQuarterOfTheWeightOnEachWheel) {
    s.Step(150);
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
    EXPECT_LT(driven, 7.5f);
    WheelHit hit;
    ASSERT_TRUE(car.rearLeft().GetGroundHit(hit));
    EXPECT_GT(hit.forwardForce, 0.0f);
    EXPECT_GT(car.rearLeft().rpm(), 0.0f);

    car.SetMotor(0.0f);
    car.SetBrake(1500.0f);
    int steps = 0;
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
    s.Step(5);
    car.SetBrake(20000.0f);
    s.Step(3);
    for (WheelCollider* wheel : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_LT(hit.forwardSlip, -0.9f) << wheel->gameObject().name();
        EXPECT_EQ(wheel->rpm(), 0.0f) << wheel->gameObject().name();
    }
    EXPECT_GT(car.forwardSpeed(), 15.0f);
}

}  // namespace
}  // namespace sr
