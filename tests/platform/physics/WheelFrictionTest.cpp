#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PhysicsTestScene.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelFrictionCurve.h"

namespace sr {
namespace {

using testing::PhysicsTestScene;

struct CurvePoint {
    float slip;
    float grip;
};

class ForwardCurveTable : public ::testing::TestWithParam<CurvePoint> {};

TEST_P(ForwardCurveTable, PassesThroughItsDefiningPoints) {
    WheelFrictionCurve curve = WheelFrictionCurve::Forward();  // 0.4 / 1, 0.8 / 0.5
    curve.stiffness = 2.0f;
    EXPECT_NEAR(curve.Evaluate(GetParam().slip), 2.0f * GetParam().grip, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(-GetParam().slip), 2.0f * GetParam().grip, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Tyres, ForwardCurveTable,
                         ::testing::Values(CurvePoint{0.0f, 0.0f}, CurvePoint{0.2f, 0.75f},
                                           CurvePoint{0.4f, 1.0f}, CurvePoint{0.6f, 0.75f},
                                           CurvePoint{0.8f, 0.5f}, CurvePoint{5.0f, 0.5f}),
                         [](const ::testing::TestParamInfo<CurvePoint>& info) {
                             // "Slip0_2": the slip in tenths.
                             const int tenths = static_cast<int>(std::lround(info.param.slip * 10.0f));
                             return "Slip" + std::to_string(tenths / 10) + "_" + std::to_string(tenths % 10);
                         });

TEST(WheelFrictionCurveTest, PeaksExactlyAtTheExtremumSlip) {
    for (const WheelFrictionCurve& curve : {WheelFrictionCurve::Forward(), WheelFrictionCurve::Sideways()}) {
        float bestSlip = 0.0f, best = -1.0f;
        for (int i = 0; i <= 2000; ++i) {
            const float slip = 0.001f * static_cast<float>(i);
            if (curve.Evaluate(slip) > best) {
                best = curve.Evaluate(slip);
                bestSlip = slip;
            }
        }
        EXPECT_NEAR(bestSlip, curve.extremumSlip, 0.001f);
        EXPECT_NEAR(best, curve.Peak(), 1e-6f);
    }
}

/// One wheel under an immovable (kinematic) carrier sliding along the road at
/// 10 m/s with the wheel turned: the slip angle is the steer angle, and the
/// tyre's side force follows the sideways curve.
TEST(WheelFrictionTest, SideForceOfARealWheelPeaksAtTheExtremumSlipAngle) {
    PhysicsTestScene s;
    s.FlatRoad(2000.0f, 20.0f);
    GameObject& carrier = s.Object("Carrier", {0, 0.5f, -900.0f});
    auto& body = carrier.AddComponent<Rigidbody>();
    body.SetMass(300.0f);
    body.SetIsKinematic(true);
    auto& wheel = s.Object("Wheel", Vector3(0.0f), 0, &carrier).AddComponent<WheelCollider>();
    wheel.sidewaysFriction = WheelFrictionCurve::Sideways();  // peak at 0.2 rad
    float z = -900.0f;
    float bestAngle = 0.0f, bestGrip = 0.0f;
    for (int degrees = 1; degrees <= 40; ++degrees) {
        wheel.steerAngle = static_cast<float>(degrees);
        WheelHit hit;
        for (int i = 0; i < 3; ++i) {
            z += 10.0f * PhysicsTestScene::kDt;
            body.MovePosition({0, 0.5f, z});
            s.Step();
        }
        ASSERT_TRUE(wheel.GetGroundHit(hit));
        const float expectedSlip = -static_cast<float>(degrees) * math::kDeg2Rad;  // the ground slides to the wheel's left
        EXPECT_NEAR(hit.sidewaysSlip, expectedSlip, 1e-3f) << degrees;
        const float grip = hit.sidewaysForce / hit.force;  // against the slide: towards the wheel's right
        EXPECT_GT(grip, 0.0f);
        if (grip > bestGrip) {
            bestGrip = grip;
            bestAngle = static_cast<float>(degrees);
        }
    }
    // Sampled every degree: the best sample is one of the two around 11.5 degrees.
    EXPECT_NEAR(bestAngle * math::kDeg2Rad, wheel.sidewaysFriction.extremumSlip, 1.0f * math::kDeg2Rad);
    EXPECT_NEAR(bestGrip, wheel.sidewaysFriction.extremumValue, 0.01f);
}

}  // namespace
}  // namespace sr
