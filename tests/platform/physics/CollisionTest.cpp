#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/SphereCollider.h"

namespace sr {
namespace {

using testing::PhysicsTestScene;
using L = PhysicsLayers;

/// Writes down every physics callback its object receives.
struct Recorder : Component {
    struct Event {
        std::string kind;
        std::string other;
        Vector3 impulse{0.0f};
        Vector3 relativeVelocity{0.0f};
        int contacts = 0;
        Vector3 normal{0.0f};
        bool thisColliderIsMine = false;
    };
    std::vector<Event> events;

    void Record(const char* kind, const Collision& c) {
        Event e{kind, c.gameObject != nullptr ? c.gameObject->name() : "", c.impulse, c.relativeVelocity, c.contactCount()};
        if (c.contactCount() > 0) {
            e.normal = c.GetContact(0).normal;
            e.thisColliderIsMine = c.GetContact(0).thisCollider != nullptr &&
                                   &c.GetContact(0).thisCollider->gameObject() == &gameObject();
        }
        events.push_back(e);
    }
    void OnCollisionEnter(const Collision& c) override { Record("enter", c); }
    void OnCollisionStay(const Collision& c) override { Record("stay", c); }
    void OnCollisionExit(const Collision& c) override { Record("exit", c); }
    void OnTriggerEnter(Collider& other) override { events.push_back({"trigger enter", other.gameObject().name()}); }
    void OnTriggerExit(Collider& other) override { events.push_back({"trigger exit", other.gameObject().name()}); }

    int Count(const std::string& kind) const {
        int n = 0;
        for (const Event& e : events) n += e.kind == kind ? 1 : 0;
        return n;
    }
    const Event* First(const std::string& kind) const {
        for (const Event& e : events) {
            if (e.kind == kind) return &e;
        }
        return nullptr;
    }
};

struct Drop : ::testing::Test {
    PhysicsTestScene s;
    Rigidbody* ball = nullptr;
    Recorder* ballLog = nullptr;
    Recorder* groundLog = nullptr;

    Drop() {
        auto& ground = s.StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
        groundLog = &ground.gameObject().AddComponent<Recorder>();
        GameObject& b = s.Object("Ball", {0, 0.6f, 0});
        b.AddComponent<SphereCollider>().SetRadius(0.5f);
        ball = &b.AddComponent<Rigidbody>();
        ball->SetMass(2.0f);
        ball->SetUseGravity(false);
        ballLog = &b.AddComponent<Recorder>();
    }
};

TEST_F(Drop, ImpactReportsTheImpulseThatStopsTheBallOnBothSides) {
    ball->SetVelocity({0, -5, 0});
    s.Step(5);
    ASSERT_EQ(ballLog->Count("enter"), 1);
    ASSERT_EQ(groundLog->Count("enter"), 1);
    const Recorder::Event& hit = *ballLog->First("enter");
    EXPECT_EQ(hit.other, "Ground");
    // No bounce: the ground takes all 2 kg x 5 m/s, pushing the ball up.
    EXPECT_NEAR(hit.impulse.y, 10.0f, 0.5f);
    EXPECT_NEAR(hit.impulse.x, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.relativeVelocity.y, 5.0f, 1e-3f);  // the ground comes at the ball at 5 m/s
    EXPECT_GE(hit.contacts, 1);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_TRUE(hit.thisColliderIsMine);
    const Recorder::Event& felt = *groundLog->First("enter");
    EXPECT_EQ(felt.other, "Ball");
    EXPECT_NEAR(felt.impulse.y, -hit.impulse.y, 1e-4f);
    EXPECT_NEAR(felt.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(ball->velocity().y, 0.0f, 0.05f);
}

TEST_F(Drop, RestingContactCarriesTheWeightEachStepThenExits) {
    ball->SetUseGravity(true);
    s.Step(100);
    ASSERT_EQ(ballLog->Count("enter"), 1);
    ASSERT_GT(ballLog->Count("stay"), 50);
    EXPECT_NEAR(ballLog->events.back().impulse.y, 2.0f * 9.81f * PhysicsTestScene::kDt, 0.05f);
    ball->transform().SetPosition({0, 5, 0});
    s.Step(2);
    EXPECT_EQ(ballLog->Count("exit"), 1);
    EXPECT_EQ(groundLog->Count("exit"), 1);
    EXPECT_EQ(ballLog->events.back().kind, "exit");
    EXPECT_EQ(ballLog->events.back().contacts, 0);
}

TEST_F(Drop, AColliderThatGoesAwayTellsItsPartner) {
    ball->SetUseGravity(true);
    s.Step(50);
    ASSERT_EQ(groundLog->Count("enter"), 1);
    ball->gameObject().SetActive(false);
    EXPECT_EQ(groundLog->Count("exit"), 1);
    s.Step(5);
    EXPECT_EQ(groundLog->Count("exit"), 1);
}

TEST(TriggerTest, BothSidesHearEnterAndExitAndNothingIsPushed) {
    PhysicsTestScene s;
    auto& zone = s.StaticBox("Zone", {0, 0, 5}, {4, 4, 2});
    zone.SetIsTrigger(true);
    auto& zoneLog = zone.gameObject().AddComponent<Recorder>();
    GameObject& b = s.Object("Ball", {0, 0, 0});
    b.AddComponent<SphereCollider>().SetRadius(0.5f);
    auto& ball = b.AddComponent<Rigidbody>();
    ball.SetUseGravity(false);
    auto& ballLog = b.AddComponent<Recorder>();
    ball.SetVelocity({0, 0, 10});
    s.Step(100);
    EXPECT_EQ(zoneLog.Count("trigger enter"), 1);
    EXPECT_EQ(zoneLog.Count("trigger exit"), 1);
    ASSERT_EQ(ballLog.Count("trigger enter"), 1);
    ASSERT_EQ(zoneLog.Count("trigger enter"), 1);
    EXPECT_EQ(ballLog.Count("trigger exit"), 1);
    EXPECT_EQ(ballLog.First("trigger enter")->other, "Zone");
    EXPECT_EQ(zoneLog.First("trigger enter")->other, "Ball");
    EXPECT_EQ(ballLog.Count("enter"), 0);
    EXPECT_NEAR(ball.velocity().z, 10.0f, 1e-4f);
}

TEST(TriggerTest, ATriggerRidingOnABodySeesOtherBodiesButNotItsOwn) {
    PhysicsTestScene s;
    Rigidbody& car = s.DynamicBox("Car", {0, 0, 0}, {2, 1, 4}, 1000.0f, L::kCars);
    car.SetUseGravity(false);
    GameObject& sensor = s.Object("Sensor", Vector3(0.0f), L::kCars, &car.gameObject());
    auto& sensorBox = sensor.AddComponent<BoxCollider>();
    sensorBox.SetSize({6, 2, 8});
    sensorBox.SetIsTrigger(true);
    auto& sensorLog = sensor.AddComponent<Recorder>();
    Rigidbody& other = s.DynamicBox("Other", {10, 0, 0}, {2, 1, 4}, 1000.0f, L::kCars);
    other.SetUseGravity(false);
    s.Step(5);
    EXPECT_EQ(sensorLog.Count("trigger enter"), 0);
    other.SetVelocity({-20, 0, 0});
    s.Step(18);  // at x 2.8: inside the sensor, clear of the car itself
    ASSERT_EQ(sensorLog.Count("trigger enter"), 1);
    EXPECT_EQ(sensorLog.First("trigger enter")->other, "Other");
    other.SetVelocity(Vector3(0.0f));
    car.SetVelocity({0, 0, 50});  // carry the sensor away
    s.Step(10);
    EXPECT_EQ(sensorLog.Count("trigger exit"), 1);
}

TEST(SweptMotionTest, AFastBodyDoesNotTunnelThroughASheetOfTriangles) {
    PhysicsTestScene s;
    // A barrier with no thickness at all: two triangles across the way at z = 10.
    auto& barrier = s.Object("Barrier", {0, 0, 10}, L::kBarriers).AddComponent<MeshCollider>();
    barrier.SetMesh({{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}}, {0, 1, 2, 0, 2, 3});
    Rigidbody& car = s.DynamicBox("Car", {0, 0, 0}, {1.8f, 1.2f, 4.2f}, 1200.0f, L::kCars);
    car.SetUseGravity(false);
    car.SetVelocity({0, 0, 90});  // 1.8 m a step, more than the half length the solver can recover
    s.Step(20);
    EXPECT_LT(car.transform().position().z, 10.0f);
}

TEST(CollisionMatrixTest, IgnoredLayerPairsPassThroughOthersCollide) {
    PhysicsTestScene s;
    s.StaticBox("Wall", {0, 0, 5}, {10, 10, 1}, L::kBarriers);
    Rigidbody& ghost = s.DynamicBox("Ghost", {-2, 0, 0}, {1, 1, 1}, 10.0f, L::kCars);
    Rigidbody& solid = s.DynamicBox("Solid", {2, 0, 0}, {1, 1, 1}, 10.0f, L::kTraffic);
    s.world.IgnoreLayerCollision(L::kCars, L::kBarriers);
    EXPECT_TRUE(s.world.GetIgnoreLayerCollision(L::kBarriers, L::kCars));
    EXPECT_FALSE(PhysicsLayers::Contains(s.world.CollisionMask(L::kCars), L::kBarriers));
    for (Rigidbody* b : {&ghost, &solid}) {
        b->SetUseGravity(false);
        b->SetVelocity({0, 0, 10});
    }
    s.Step(50);
    EXPECT_GT(ghost.transform().position().z, 8.0f);
    EXPECT_LT(solid.transform().position().z, 5.0f);
    // Turned back on, the ghost stops at the wall like the other.
    s.world.IgnoreLayerCollision(L::kCars, L::kBarriers, false);
    ghost.transform().SetPosition({-2, 0, 0});
    ghost.SetVelocity({0, 0, 10});
    s.Step(50);
    EXPECT_LT(ghost.transform().position().z, 5.0f);
}

TEST(CollisionMatrixTest, ChangingAnObjectsLayerTakesEffectAtTheNextStep) {
    PhysicsTestScene s;
    s.world.IgnoreLayerCollision(L::kTraffic, L::kRoad);
    s.StaticBox("Road", {0, -0.5f, 0}, {20, 1, 20}, L::kRoad);
    Rigidbody& box = s.DynamicBox("Box", {0, 1, 0}, {1, 1, 1}, 10.0f, L::kDefault);
    s.Step(50);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    box.gameObject().SetLayer(L::kTraffic);
    s.Step(50);
    EXPECT_LT(box.transform().position().y, -1.0f);
}

/// A two-box body (a car's body and cabin) that runs along a wall of bare triangles, turns
/// into it, scrapes along it and is pulled away again; every step's pose and velocity.
std::vector<std::array<float, 10>> RunAlongAWall(bool leaveOutFarSheets, std::uint64_t& leftOut, int& touches) {
    PhysicsTestScene s;
    s.world.impl().leaveOutFarSheets = leaveOutFarSheets;
    // The walls, one sheet as a track's are: 1.2 m high on both sides of a road 8 m wide, in
    // 10 m panels from z = -20 to z = 300.
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    for (const float x : {-4.0f, 4.0f}) {
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (int i = 0; i <= 32; ++i) {
            const float z = -20.0f + 10.0f * static_cast<float>(i);
            vertices.push_back({x, -0.5f, z});
            vertices.push_back({x, 0.7f, z});
        }
        for (std::uint32_t i = 0; i < 32; ++i) {
            const std::uint32_t a = first + 2 * i;
            indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
        }
    }
    s.Object("Wall", Vector3(0.0f), L::kBarriers).AddComponent<MeshCollider>().SetMesh(vertices, indices);

    GameObject& car = s.Object("Car", {0, 0, 0}, L::kCars);
    s.Object("Body", {0, 0, 0}, L::kCars, &car).AddComponent<BoxCollider>().SetSize({1.8f, 0.6f, 4.2f});
    s.Object("Cabin", {0, 0.55f, -0.3f}, L::kCars, &car).AddComponent<BoxCollider>().SetSize({1.5f, 0.5f, 2.0f});
    auto& body = car.AddComponent<Rigidbody>();
    body.SetMass(1200.0f);
    body.SetUseGravity(false);
    auto& log = car.AddComponent<Recorder>();

    std::vector<std::array<float, 10>> poses;
    auto record = [&] {
        const Vector3 p = car.transform().position(), v = body.velocity();
        const Quaternion q = car.transform().rotation();
        poses.push_back({p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z});
    };
    body.SetVelocity({0, 0, 25});
    for (int i = 0; i < 30; ++i, record()) s.Step();
    body.SetVelocity({4, 0, 25});  // into the wall at a slant
    for (int i = 0; i < 60; ++i, record()) s.Step();
    body.SetVelocity({-6, 0, 20});  // and away again
    body.SetAngularVelocity(Vector3(0.0f));
    for (int i = 0; i < 60; ++i, record()) s.Step();
    leftOut = s.world.impl().sheetTestsLeftOut;
    touches = log.Count("enter");
    return poses;
}

TEST(WallTestLeftOutTest, ABodyFarFromAWallMovesExactlyAsWhenEveryStepTestsIt) {
    std::uint64_t leftOut = 0, leftOutByFullTest = 0;
    int touches = 0, touchesByFullTest = 0;
    const auto poses = RunAlongAWall(true, leftOut, touches);
    const auto fullTest = RunAlongAWall(false, leftOutByFullTest, touchesByFullTest);
    EXPECT_GT(leftOut, 60u);  // the steps far from the wall, before and after the scrape
    EXPECT_EQ(leftOutByFullTest, 0u);
    EXPECT_GE(touches, 1);  // the body did meet the wall
    EXPECT_EQ(touches, touchesByFullTest);
    ASSERT_EQ(poses.size(), fullTest.size());
    for (std::size_t step = 0; step < poses.size(); ++step) {
        ASSERT_EQ(poses[step], fullTest[step]) << "step " << step;
    }
    EXPECT_LT(poses.back()[0], 3.0f);  // back off the wall
}

}  // namespace
}  // namespace sr
