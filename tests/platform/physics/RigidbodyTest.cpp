/*
 * Checks how a rigid body answers to gravity, drag, forces, constraints, moved transforms and its
 * colliders, by comparing its state after simulated steps with values worked out by hand or with a
 * second world. The tests on a single free sphere share a fixture that gives each of them a fresh
 * scene; the others build their own. Settings and forces go in first, `Step` advances the world by
 * kDt, and the expectations then read velocity and transform back. Only the point-force test reads
 * its result without stepping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PhysicsTestScene.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/SphereCollider.h"

namespace sr {
namespace {

using testing::PhysicsTestScene;

constexpr float kDt = PhysicsTestScene::kDt;

/// A free-floating 2 kg unit sphere with known inertia, no gravity, no drag.
struct FloatingBody : ::testing::Test {
    PhysicsTestScene s;
    Rigidbody* body = nullptr;
    FloatingBody() {
        GameObject& o = s.Object("Ball", {0, 10, 0});
        o.AddComponent<SphereCollider>();
        body = &o.AddComponent<Rigidbody>();
        body->SetMass(2.0f);
        body->SetUseGravity(false);
        body->SetAngularDrag(0.0f);
        // Equal about the three axes, so a torque divides by 0.5 whichever way the body is turned.
        // Set by hand, it also replaces what the sphere collider would give.
        body->SetInertiaTensor({0.5f, 0.5f, 0.5f});
        // High enough that the 20 rad/s of the impulse case is not clipped; the test of the limit
        // lowers it itself.
        body->SetMaxAngularVelocity(1000.0f);
    }
};

TEST_F(FloatingBody, FallsWithGravityOnlyWhenAsked) {
    s.Step();
    EXPECT_EQ(body->velocity(), Vector3(0.0f));
    body->SetUseGravity(true);
    s.Step(10);
    EXPECT_NEAR(body->velocity().y, -9.81f * 10 * kDt, 1e-3f);
}

struct DragCase {
    float drag;
    int steps;
};

class DragTest : public FloatingBody, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, ScalesVelocityByOneOverOnePlusDragDtEachStep) {
    const DragCase c = GetParam();
    body->SetDrag(c.drag);
    body->SetAngularDrag(c.drag);
    body->SetVelocity({10, 0, 0});
    body->SetAngularVelocity({0, 2, 0});
    s.Step(c.steps);
    // The factor compounds once per step. With drag 20 and 0.02 s steps it is 1 / 1.4 = 0.714, and
    // after 3 steps 0.364, so 10 m/s drops to about 3.64 and 2 rad/s to 0.73. Drag 0 gives exactly
    // 1.
    const float factor = std::pow(1.0f / (1.0f + c.drag * kDt), static_cast<float>(c.steps));
    EXPECT_NEAR(body->velocity().x, 10.0f * factor, 1e-3f);
    EXPECT_NEAR(body->angularVelocity().y, 2.0f * factor, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Rigidbody, DragTest,
                         ::testing::Values(DragCase{0.0f, 5}, DragCase{0.05f, 1}, DragCase{1.0f, 1},
                                           DragCase{1.0f, 50}, DragCase{20.0f, 3}),
                         [](const ::testing::TestParamInfo<DragCase>& info) {
                             // "Drag0_05Over1Steps": the drag in hundredths, then the steps.
                             const int hundredths = static_cast<int>(std::lround(info.param.drag * 100.0f));
                             // Test names may hold only letters, digits and underscores, so "_"
                             // stands in for the decimal point. The padding zero keeps 0.05
                             // ("0_05") apart from 0.5 ("0_50").
                             return "Drag" + std::to_string(hundredths / 100) + "_" +
                                    (hundredths % 100 < 10 ? "0" : "") + std::to_string(hundredths % 100) +
                                    "Over" + std::to_string(info.param.steps) + "Steps";
                         });

struct ForceCase {
    ForceMode mode;
    float amount;
    // Force and Impulse divide by mass or inertia, Force and Acceleration multiply by kDt. An
    // amount of 10 as Force gives 10 / 2 * 0.02 = 0.1 m/s and 10 / 0.5 * 0.02 = 0.4 rad/s; as
    // Impulse it gives 5 m/s and 20 rad/s.
    float expectedSpeedChange;  ///< for the 2 kg body with inertia 0.5 kg m^2 after one step
    float expectedSpinChange;
};

class ForceModeTest : public FloatingBody, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsTheModeSays) {
    const ForceCase c = GetParam();
    body->AddForce({c.amount, 0, 0}, c.mode);
    body->AddTorque({0, c.amount, 0}, c.mode);
    s.Step();
    EXPECT_NEAR(body->velocity().x, c.expectedSpeedChange, 1e-4f);
    EXPECT_NEAR(body->angularVelocity().y, c.expectedSpinChange, 1e-4f);
    EXPECT_NEAR(body->transform().position().y, 10.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Rigidbody, ForceModeTest,
    ::testing::Values(ForceCase{ForceMode::Force, 10.0f, 10.0f / 2.0f * kDt, 10.0f / 0.5f * kDt},
                      ForceCase{ForceMode::Acceleration, 10.0f, 10.0f * kDt, 10.0f * kDt},
                      ForceCase{ForceMode::Impulse, 10.0f, 10.0f / 2.0f, 10.0f / 0.5f},
                      ForceCase{ForceMode::VelocityChange, 10.0f, 10.0f, 10.0f}),
    [](const ::testing::TestParamInfo<ForceCase>& info) {
        // Each branch returns a std::string because the lambda's return type is deduced and the
        // returns must agree with the one after the switch.
        switch (info.param.mode) {
            case ForceMode::Force:
                return std::string("Force");
            case ForceMode::Acceleration:
                return std::string("Acceleration");
            case ForceMode::Impulse:
                return std::string("Impulse");
            case ForceMode::VelocityChange:
                return std::string("VelocityChange");
        }
        return "Mode" + std::to_string(info.index);
    });

TEST_F(FloatingBody, ForceAtAPointPushesAndTurns) {
    // 1 N s to the right, 1 m ahead of the centre: 0.5 m/s and 1 / 0.5 = 2 rad/s about +y (turning right).
    body->AddForceAtPosition({1, 0, 0}, body->worldCenterOfMass() + Vector3(0, 0, 1), ForceMode::Impulse);
    // Read with no step in between: an impulse has to show in the velocities at once.
    EXPECT_NEAR(body->velocity().x, 0.5f, 1e-5f);
    EXPECT_NEAR(body->angularVelocity().y, 2.0f, 1e-5f);
    const Vector3 p = body->worldCenterOfMass() + Vector3(0, 0, 1);
    // Linear velocity plus spin cross offset: (0, 2, 0) x (0, 0, 1) = (2, 0, 0), added to 0.5 m/s.
    EXPECT_NEAR(body->GetPointVelocity(p).x, 0.5f + 2.0f, 1e-4f);
}

TEST_F(FloatingBody, FrozenAxesAndMaximumSpinHold) {
    body->SetConstraints(kFreezePositionX | kFreezeRotationZ);
    body->SetMaxAngularVelocity(3.0f);
    s.Step();
    body->AddForce({5, 5, 0}, ForceMode::VelocityChange);
    body->AddTorque({0, 100, 100}, ForceMode::VelocityChange);
    s.Step();
    EXPECT_NEAR(body->velocity().x, 0.0f, 1e-6f);
    EXPECT_NEAR(body->velocity().y, 5.0f, 1e-4f);
    EXPECT_NEAR(body->angularVelocity().z, 0.0f, 1e-6f);
    // The frozen axis must not use up part of the limit. Clipping (0, 100, 100) to length 3 first
    // and dropping z afterwards would leave only 3 / sqrt(2) = 2.12 rad/s about y.
    EXPECT_NEAR(glm::length(body->angularVelocity()), 3.0f, 1e-3f);
}

TEST_F(FloatingBody, MovingTheTransformTeleportsAndKeepsVelocity) {
    body->SetVelocity({1, 0, 0});
    s.Step();
    body->transform().SetPosition({100, 0, 0});
    s.Step();
    // The step after the teleport starts from the new place and still adds one step of travel, 1
    // m/s * 0.02 s.
    EXPECT_NEAR(body->transform().position().x, 100.0f + kDt, 1e-4f);
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-5f);
}

TEST(RigidbodyTest, KinematicBodyMovesByMovePositionWithThatVelocity) {
    PhysicsTestScene s;
    Rigidbody& truck = s.DynamicBox("Truck", {0, 1, 0}, {2, 2, 5}, 3000.0f);
    truck.SetIsKinematic(true);
    s.Step();
    // Counting from 1 puts the first target 0.5 m ahead of the start, so no step has zero travel
    // and the last one ends at z = 5.
    for (int i = 1; i <= 10; ++i) {
        truck.MovePosition({0, 1, 0.5f * static_cast<float>(i)});  // 25 m/s
        s.Step();
    }
    EXPECT_NEAR(truck.transform().position().z, 5.0f, 1e-5f);
    EXPECT_NEAR(truck.velocity().z, 25.0f, 1e-3f);
    // Not moved this step: at rest, and a teleport gives no velocity either.
    s.Step();
    EXPECT_NEAR(glm::length(truck.velocity()), 0.0f, 1e-4f);
    truck.transform().SetPosition({0, 1, 500});
    s.Step();
    // Taken as a move, the jump from z = 5 to 500 would read as 495 / 0.02 = 24750 m/s.
    EXPECT_NEAR(glm::length(truck.velocity()), 0.0f, 1e-4f);
    EXPECT_NEAR(truck.transform().position().z, 500.0f, 1e-4f);
}

/// A kinematic truck turning along an arc (with one teleport) towards a crate it then
/// shoves, in two worlds: in one the truck is marked out of reach now and then while far
/// from the crate.
struct TruckAndCrate {
    // Declared before the bodies, whose initialisers build them in this scene.
    PhysicsTestScene s;
    Rigidbody& truck = s.DynamicBox("Truck", {0, 1, 0}, {2, 2, 5}, 3000.0f);
    Rigidbody& crate = s.DynamicBox("Crate", {2.0f, 0.55f, 60.0f}, {1, 1, 1}, 50.0f);
    TruckAndCrate() {
        truck.SetIsKinematic(true);
        s.FlatRoad(400.0f, 20.0f);
    }
    void Drive(int step) {
        const float t = 0.02f * static_cast<float>(step);
        truck.MovePosition({2.0f * std::sin(0.5f * t), 1.0f, 20.0f * t});
        truck.MoveRotation(math::Euler({0.0f, 10.0f * std::cos(0.5f * t), 0.0f}));
        // Comes after MovePosition in the same step, so both ways of moving compete. The next call
        // aims at the arc again, from z = 10 to 16.4.
        if (step == 40) truck.transform().SetPosition({0.0f, 1.0f, 10.0f});  // the game puts it elsewhere
    }
};

TEST(RigidbodyTest, AKinematicBodyOutOfReachMovesAndReportsItsVelocityAsBefore) {
    TruckAndCrate always, marked;
    int skipped = 0;
    float crateTopSpeed = 0.0f;
    for (int step = 0; step < 250; ++step) {
        // Out of reach in stretches of a few steps, back in reach well before the crate.
        marked.truck.SetOutOfReach(step < 120 && step % 7 < 4);
        always.Drive(step);
        marked.Drive(step);
        always.s.Step();
        marked.s.Step();
        for (const auto& record : marked.s.world.impl().objects) {
            // Counts the steps on which the shortcut was really taken; without this the two worlds
            // could agree simply because the mark had no effect.
            if (record->body == &marked.truck && record->kinematicSaveSkipped) ++skipped;
        }
        crateTopSpeed = std::max(crateTopSpeed, glm::length(always.crate.velocity()));
        // Compared exactly, without a tolerance: skipping must not change the result at all.
        // ASSERT stops at the first step that differs, before the difference spreads.
        ASSERT_EQ(marked.truck.velocity(), always.truck.velocity()) << "step " << step;
        ASSERT_EQ(marked.truck.angularVelocity(), always.truck.angularVelocity()) << "step " << step;
        // The truck's top front corner lies off the centre, so its velocity mixes the linear and
        // the turning part.
        const Vector3 corner = always.truck.transform().TransformPoint({1, 1, 2.5f});
        ASSERT_EQ(marked.truck.GetPointVelocity(corner), always.truck.GetPointVelocity(corner)) << "step " << step;
        ASSERT_EQ(marked.truck.transform().position(), always.truck.transform().position()) << "step " << step;
    }
    EXPECT_GT(skipped, 40);
    // Without a real hit the comparison of the crates below would hold for two crates that were
    // never touched.
    EXPECT_GT(crateTopSpeed, 5.0f);  // the truck did shove the crate ...
    EXPECT_EQ(marked.crate.transform().position(), always.crate.transform().position());  // ... alike
    EXPECT_EQ(marked.crate.velocity(), always.crate.velocity());
}

TEST(RigidbodyTest, InertiaComesFromTheCollidersUntilSet) {
    PhysicsTestScene s;
    Rigidbody& slab = s.DynamicBox("Slab", {0, 5, 0}, {2, 1, 4}, 12.0f);
    GameObject& extra = s.Object("Weight", Vector3(0.0f), 0, &slab.gameObject());
    extra.transform().SetLocalPosition({0, 0, 3});
    extra.AddComponent<BoxCollider>().SetSize({2, 1, 2});
    s.Step();
    // Volumes 8 and 4: the centre of mass lies a third of the way to the weight.
    EXPECT_NEAR(slab.centerOfMass().z, 1.0f, 1e-4f);
    const Vector3 inertia = slab.inertiaTensor();
    // About y: slab (8 kg) m/12 (4+16) + 8*1^2, weight (4 kg) m/12 (4+4) + 4*2^2.
    const float iy = 8.0f / 12.0f * 20.0f + 8.0f + 4.0f / 12.0f * 8.0f + 16.0f;
    // 13.33 + 8 + 2.67 + 16 = 40. The largest component is taken so that the order of the axes
    // does not matter; about x the same sum gives 37, about z 5.
    EXPECT_NEAR(std::max({inertia.x, inertia.y, inertia.z}), iy, 1e-2f);
    slab.SetCenterOfMass({0, -1, 0});
    slab.SetInertiaTensor({1, 2, 3});
    s.Step();
    // Measured from the slab's present height, since it may have moved during the steps.
    EXPECT_NEAR(slab.worldCenterOfMass().y, slab.transform().position().y - 1.0f, 1e-4f);
    EXPECT_EQ(slab.inertiaTensor(), Vector3(1, 2, 3));
}

TEST(RigidbodyTest, ATriangleMeshRidesOnlyOnAKinematicBody) {
    PhysicsTestScene s;
    LogCapture log;
    Rigidbody& ramp = s.DynamicBox("Ramp", {0, 0, 0}, {1, 1, 1}, 500.0f);
    ramp.SetUseGravity(false);
    auto& mesh = s.Object("Deck", {0, 0, 0}, 0, &ramp.gameObject()).AddComponent<MeshCollider>();
    // Two triangles forming a 10 x 10 m sheet at y = 2, wound so that the cross product of their
    // edges points up, towards the ray cast from above.
    mesh.SetMesh({{-5, 2, -5}, {5, 2, -5}, {5, 2, 5}, {-5, 2, 5}}, {0, 2, 1, 0, 3, 2});
    s.Step(3);
    // One error after three steps: the refusal is reported once, not on each step.
    EXPECT_EQ(log.Count(LogLevel::Error, "MeshCollider on 'Deck'"), 1u);
    RaycastHit hit;
    // The ray ends at y = 1, below the deck at 2 but above the ramp's own box, whose top is at
    // 0.5. A hit could therefore only come from the mesh.
    EXPECT_FALSE(s.world.Raycast({0, 10, 0}, {0, -1, 0}, hit, 9.0f, PhysicsLayers::kAllLayers));
    // Switching the body is enough; the next step takes in the mesh without it being set again.
    ramp.SetIsKinematic(true);
    s.Step();
    ASSERT_TRUE(s.world.Raycast({0, 10, 0}, {0, -1, 0}, hit, 9.0f, PhysicsLayers::kAllLayers));
    EXPECT_EQ(hit.collider, &mesh);
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
}

TEST(RigidbodyTest, BoxFallsAndRestsOnGround) {
    PhysicsTestScene s;
    s.StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& box = s.DynamicBox("Box", {0, 2, 0}, {1, 1, 1}, 10.0f);
    // 3 s, while the 1.5 m drop takes only about 0.55 s, which leaves time to settle with the
    // centre half a box above the ground.
    s.Step(150);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(box.velocity()), 0.0f, 0.05f);
}

}  // namespace
}  // namespace sr
