#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/SphereCollider.h"

namespace sr {
namespace {

using testing::PhysicsTestScene;
using L = PhysicsLayers;

/// Along +z from the origin: a trigger at z 5, a barrier at 10, a traffic box at
/// 20 and a car (its collider on a child) at 30, each 2 m deep, all at y 0.
struct QueryScene : ::testing::Test {
    PhysicsTestScene s;
    BoxCollider* trigger = nullptr;
    BoxCollider* barrier = nullptr;
    Rigidbody* traffic = nullptr;
    Rigidbody* car = nullptr;
    BoxCollider* carShell = nullptr;

    QueryScene() {
        trigger = &s.StaticBox("Zone", {0, 0, 5}, {4, 4, 2}, L::kDefault);
        trigger->SetIsTrigger(true);
        barrier = &s.StaticBox("Barrier", {0, 0, 10}, {4, 4, 2}, L::kBarriers);
        traffic = &s.DynamicBox("Traffic", {0, 0, 20}, {4, 4, 2}, 1000.0f, L::kTraffic);
        traffic->SetIsKinematic(true);
        GameObject& root = s.Object("Car", {0, 0, 30}, L::kDefault);
        GameObject& shell = s.Object("Shell", Vector3(0.0f), L::kCars, &root);
        carShell = &shell.AddComponent<BoxCollider>();
        carShell->SetSize({4, 4, 2});
        car = &root.AddComponent<Rigidbody>();
        car->SetUseGravity(false);
        s.Step();
    }
};

struct RayCase {
    const char* name;
    Vector3 origin;
    float maxDistance;
    LayerMask mask;
    const char* expected;  ///< object name of the collider hit, null for no hit
    float distance;
};

class RaycastTable : public QueryScene, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTable, HitsTheNearestColliderOnTheMaskAndNeverATrigger) {
    const RayCase c = GetParam();
    RaycastHit hit;
    const bool found = s.world.Raycast(c.origin, {0, 0, 1}, hit, c.maxDistance, c.mask);
    if (c.expected == nullptr) {
        EXPECT_FALSE(found) << "hit " << (hit.collider ? hit.collider->gameObject().name() : "?");
        EXPECT_EQ(hit.collider, nullptr);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
}

const RayCase kRayCases[] = {
    RayCase{"all layers", {0, 0, 0}, 100, L::kAllLayers, "Barrier", 9},
    RayCase{"traffic only", {0, 0, 0}, 100, L::Mask(L::kTraffic), "Traffic", 19},
    RayCase{"cars: the child collider's layer counts", {0, 0, 0}, 100, L::Mask(L::kCars), "Shell", 29},
    RayCase{"root layer of the car does not", {0, 0, 0}, 100, L::Mask(L::kDefault), nullptr, 0},
    RayCase{"empty mask", {0, 0, 0}, 100, 0, nullptr, 0},
    RayCase{"too short", {0, 0, 0}, 8.9f, L::kAllLayers, nullptr, 0},
    RayCase{"starting inside the barrier", {0, 0, 10}, 100, L::kAllLayers, "Traffic", 9},
    RayCase{"passing beside everything", {3, 0, 0}, 100, L::kAllLayers, nullptr, 0},
};

INSTANTIATE_TEST_SUITE_P(
    Queries, RaycastTable, ::testing::ValuesIn(kRayCases),
    [](const ::testing::TestParamInfo<RayCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(QueryScene, ARayGroupAnswersEachRayAsItsOwnRaycastDoes) {
    // Every ray of the table in one group, cast as they stand and leaving the car out.
    std::vector<PhysicsWorld::GroupRay> rays;
    for (const RayCase& c : kRayCases) rays.push_back({c.origin, {0, 0, 1}, c.maxDistance, c.mask});
    rays.push_back({{0, 0, 25}, {0, 0, 1}, 100, L::kAllLayers});  // from inside the car's reach
    rays.push_back({{0, 0, 0}, {0, 0, 0}, 100, L::kAllLayers});   // no direction: no hit
    for (const Rigidbody* ignore : {static_cast<const Rigidbody*>(nullptr), static_cast<const Rigidbody*>(car)}) {
        std::vector<RaycastHit> hits(rays.size());
        s.world.RaycastGroup(rays, hits, ignore);
        for (std::size_t i = 0; i < rays.size(); ++i) {
            SCOPED_TRACE(i);
            RaycastHit alone;
            const bool found =
                s.world.Raycast(rays[i].origin, rays[i].direction, alone, rays[i].maxDistance, rays[i].layerMask, ignore);
            ASSERT_EQ(hits[i].collider != nullptr, found);
            EXPECT_EQ(hits[i].collider, alone.collider);
            EXPECT_EQ(hits[i].rigidbody, alone.rigidbody);
            EXPECT_FLOAT_EQ(hits[i].distance, alone.distance);
            EXPECT_EQ(hits[i].point, alone.point);
            EXPECT_EQ(hits[i].normal, alone.normal);
        }
    }
}

TEST(QueryMeshes, ARayGroupMeetsMovedAndScaledMeshesAsItsOwnRaycastsDo) {
    // A wall sheet 10 m long on an object moved, turned and stretched, and a road under it:
    // the group leaves out the meshes its rays cannot reach, and must answer as the
    // single raycasts do, which test every mesh in reach.
    PhysicsTestScene s;
    s.FlatRoad(60.0f, 12.0f, 5.0f, L::kRoad);
    GameObject& wall = s.Object("Wall", {5, 0, 0}, L::kBarriers);
    wall.transform().SetLocalRotation(math::Euler(0.0f, 30.0f, 0.0f));
    wall.transform().SetLocalScale({1.0f, 2.0f, 1.5f});
    wall.AddComponent<MeshCollider>().SetMesh({{0, 0, -5}, {0, 1, -5}, {0, 0, 5}, {0, 1, 5}}, {0, 1, 2, 2, 1, 3});
    s.Step();
    std::vector<PhysicsWorld::GroupRay> rays;
    for (float x = -2.0f; x <= 12.0f; x += 0.37f) {
        for (float z = -9.0f; z <= 9.0f; z += 1.1f) {
            rays.push_back({{x, 1.5f, z}, {0, -1, 0}, 3.0f, L::kAllLayers});
            rays.push_back({{x, 1.5f, z}, {0.3f, -1, 0.2f}, 3.0f, L::kAllLayers});
        }
    }
    // All the rays in one group, then four at a time as a car's wheels cast them (a group
    // that small leaves out together the meshes none of its rays comes near).
    std::vector<RaycastHit> hits(rays.size());
    s.world.RaycastGroup(rays, hits, nullptr);
    std::vector<RaycastHit> byFour(rays.size());
    for (std::size_t first = 0; first < rays.size(); first += 4) {
        const std::size_t n = std::min<std::size_t>(4, rays.size() - first);
        s.world.RaycastGroup(std::span(rays).subspan(first, n), std::span(byFour).subspan(first, n), nullptr);
    }
    int onWall = 0;
    for (std::size_t i = 0; i < rays.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(byFour[i].collider, hits[i].collider);
        EXPECT_EQ(byFour[i].distance, hits[i].distance);
        EXPECT_EQ(byFour[i].normal, hits[i].normal);
        RaycastHit alone;
        const bool found = s.world.Raycast(rays[i].origin, rays[i].direction, alone, rays[i].maxDistance,
                                           rays[i].layerMask, nullptr);
        ASSERT_EQ(hits[i].collider != nullptr, found);
        EXPECT_EQ(hits[i].collider, alone.collider);
        EXPECT_EQ(hits[i].distance, alone.distance);
        EXPECT_EQ(hits[i].normal, alone.normal);
        if (found && alone.collider->gameObject().name() == std::string("Wall")) ++onWall;
    }
    EXPECT_GT(onWall, 5) << "some rays meet the wall's top edge";
}

TEST_F(QueryScene, SphereCastSweepsTheWholeRadiusAndSkipsTriggers) {
    RaycastHit hit;
    // Beside the boxes (x = 3), a 1.5 m sphere still grazes the barrier's side.
    ASSERT_TRUE(s.world.SphereCast({3, 0, 0}, 1.5f, {0, 0, 1}, hit, 100, L::kAllLayers));
    EXPECT_EQ(hit.collider, barrier);
    EXPECT_NEAR(hit.point.x, 2.0f, 0.05f);
    EXPECT_FALSE(s.world.SphereCast({3, 0, 0}, 0.9f, {0, 0, 1}, hit, 100, L::kAllLayers));
    // Head on: the sphere's centre stops one radius short of the face.
    ASSERT_TRUE(s.world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 100, L::Mask(L::kTraffic)));
    EXPECT_EQ(hit.rigidbody, traffic);
    EXPECT_NEAR(hit.distance, 18.5f, 0.05f);
    // Only the trigger on the way: nothing.
    EXPECT_FALSE(s.world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 8.0f, L::kAllLayers));
}

TEST_F(QueryScene, ABodyCanBeLeftOutOfItsOwnProbes) {
    RaycastHit hit;
    ASSERT_TRUE(s.world.Raycast({0, 0, 25}, {0, 0, 1}, hit, 100, L::kAllLayers, nullptr));
    EXPECT_EQ(hit.rigidbody, car);
    EXPECT_FALSE(s.world.Raycast({0, 0, 25}, {0, 0, 1}, hit, 100, L::kAllLayers, car));
    EXPECT_FALSE(s.world.SphereCast({0, 0, 25}, 0.5f, {0, 0, 1}, hit, 100, L::kAllLayers, car));
}

TEST_F(QueryScene, RaycastAllListsEveryColliderNearestFirst) {
    std::array<RaycastHit, 8> hits{};
    const int n = s.world.RaycastAll({0, 0, 0}, {0, 0, 1}, hits, 100, L::kAllLayers);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(hits[0].collider, barrier);
    EXPECT_EQ(hits[1].rigidbody, traffic);
    EXPECT_EQ(hits[2].collider, carShell);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    std::array<RaycastHit, 2> two{};
    EXPECT_EQ(s.world.RaycastAll({0, 0, 0}, {0, 0, 1}, two, 100, L::kAllLayers), 2);
    EXPECT_EQ(two[1].rigidbody, traffic);
}

TEST_F(QueryScene, OverlapChecksFollowTheMaskAndIgnoreTriggers) {
    EXPECT_FALSE(s.world.CheckSphere({0, 0, 5}, 0.5f, L::kAllLayers));  // inside the trigger only
    EXPECT_TRUE(s.world.CheckSphere({0, 0, 19}, 0.5f, L::kAllLayers));
    EXPECT_TRUE(s.world.CheckSphere({0, 0, 19}, 0.5f, L::Mask(L::kTraffic)));
    EXPECT_FALSE(s.world.CheckSphere({0, 0, 19}, 0.5f, L::Mask(L::kBarriers)));
    EXPECT_TRUE(s.world.CheckBox({0, 0, 15}, {1, 1, 4.2f}, Quaternion(1, 0, 0, 0), L::kAllLayers));
    EXPECT_FALSE(s.world.CheckBox({0, 0, 15}, {1, 1, 3.8f}, Quaternion(1, 0, 0, 0), L::kAllLayers));
    std::array<Collider*, 4> found{};
    ASSERT_EQ(s.world.OverlapSphere({0, 0, 15}, 6.0f, found, L::kAllLayers), 2);
    EXPECT_EQ(found[0], barrier);
    EXPECT_EQ(found[1]->attachedRigidbody(), traffic);
}

TEST_F(QueryScene, MovedAndRelayeredObjectsAreSeenAtOnce) {
    traffic->MovePosition({0, 0, 12.5f});
    s.Step();
    RaycastHit hit;
    ASSERT_TRUE(s.world.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, L::Mask(L::kTraffic)));
    EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
    barrier->gameObject().SetLayer(L::kIgnoreRaycast);
    ASSERT_TRUE(s.world.Raycast({0, 0, 0}, {0, 0, 1}, hit));  // default mask leaves kIgnoreRaycast out
    EXPECT_EQ(hit.rigidbody, traffic);
    barrier->SetEnabled(false);
    ASSERT_TRUE(s.world.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, L::kAllLayers));
    EXPECT_EQ(hit.rigidbody, traffic);
}

// Resting colliders are only re-posed when some transform above them was set; moving a
// parent, or moving a collider to a new parent that has seen fewer changes than the old
// one, must still be picked up at the next step.
TEST_F(QueryScene, CollidersFollowTheirParentsAndNewParents) {
    GameObject& oldParent = s.Object("Old holder", {0, 0, 0});
    GameObject& newParent = s.Object("New holder", {0, 50, 0});
    BoxCollider& wall = s.Object("Wall", {-20, 0, 40}, L::kBarriers, &oldParent).AddComponent<BoxCollider>();
    wall.SetSize({4, 4, 2});
    s.Step();
    for (int i = 1; i <= 5; ++i) oldParent.transform().SetLocalPosition({static_cast<float>(i), 0, 0});
    s.Step();
    RaycastHit hit;
    ASSERT_TRUE(s.world.Raycast({-15, 0, 0}, {0, 0, 1}, hit, 100, L::Mask(L::kBarriers)));
    EXPECT_EQ(hit.collider, &wall);
    EXPECT_NEAR(hit.distance, 39.0f, 1e-3f);

    wall.transform().SetParent(&newParent.transform(), false);
    newParent.transform().SetLocalPosition({0, 0, 0});
    s.Step();
    ASSERT_TRUE(s.world.Raycast({-20, 0, 0}, {0, 0, 1}, hit, 100, L::Mask(L::kBarriers)));
    EXPECT_EQ(hit.collider, &wall);
    EXPECT_NEAR(hit.distance, 39.0f, 1e-3f);
    EXPECT_FALSE(s.world.Raycast({-15, 0, 0}, {0, 0, 1}, hit, 100, L::Mask(L::kBarriers)));
}

}  // namespace
}  // namespace sr
