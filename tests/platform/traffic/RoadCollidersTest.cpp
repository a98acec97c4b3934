#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/RoadBuilder.h"
#include "platform/traffic/TrackLoader.h"
#include "platform/traffic/TrafficRoad.h"

namespace sr {
namespace {

class RoadCollidersTest : public ::testing::Test {
protected:
    RoadCollidersTest() {
        auto track = TrackLoader::LoadFile(TrackLoader::DefaultTracksFolder() / "midday_highway.json");
        road = &engine.scenes().activeScene().CreateGameObject("Track").AddComponent<TrafficRoad>(
            RoadBuilder::Build(*track));
        road->CreateColliders();
        engine.RunFrames(1);
    }
    Engine engine;
    PhysicsWorld physics{engine};
    TrafficRoad* road = nullptr;
};

TEST_F(RoadCollidersTest, RaysFindTheSurfaceShouldersAndBarriersOnTheirLayers) {
    const auto& path = road->roadPath();
    const auto& profile = road->road().definition.road;
    const float lanes = 0.5f * profile.laneCount * profile.laneWidth;
    const float barrier = lanes + profile.shoulderWidth;
    for (float distance : {0.0f, 1234.5f, 5000.0f, path.length() - 3.0f}) {
        SCOPED_TRACE(distance);
        Vector3 centre, forward, right;
        path.Sample(distance, centre, forward, right);
        RaycastHit hit;
        // Down onto a lane and onto a shoulder: the road layer, at the surface height.
        ASSERT_TRUE(physics.Raycast(centre + Vector3(0, 5, 0), -math::kUp, hit, 10.0f));
        EXPECT_EQ(hit.collider->gameObject().name(), "Road Surface");
        EXPECT_EQ(hit.collider->gameObject().layer(), PhysicsLayers::kRoad);
        EXPECT_NEAR(hit.point.y, centre.y, 0.05f);
        // The shoulders are part of the same surface pieces.
        ASSERT_TRUE(
            physics.Raycast(centre + right * (lanes + 1.0f) + Vector3(0, 5, 0), -math::kUp, hit, 10.0f));
        EXPECT_EQ(hit.collider->gameObject().name(), "Road Surface");
        EXPECT_NEAR(hit.point.y, centre.y, 0.05f);
        // Sideways from the middle of the road: the barrier's inner face on both sides.
        for (float side : {1.0f, -1.0f}) {
            ASSERT_TRUE(physics.Raycast(centre + Vector3(0, 0.5f, 0), right * side, hit, 50.0f,
                                        PhysicsLayers::Mask(PhysicsLayers::kBarriers)));
            EXPECT_EQ(hit.collider->gameObject().layer(), PhysicsLayers::kBarriers);
            EXPECT_NEAR(hit.distance, barrier, 0.1f);
        }
        // A query that leaves the barriers out sees no wall.
        EXPECT_FALSE(physics.Raycast(centre + Vector3(0, 0.5f, 0), right, hit, 50.0f,
                                     PhysicsLayers::Mask(PhysicsLayers::kRoad)));
    }
}

TEST_F(RoadCollidersTest, ABoxDroppedOnTheRoadComesToRestOnIt) {
    const auto& spawn = road->road().playerSpawn;
    GameObject& box = engine.scenes().activeScene().CreateGameObject("Box");
    box.transform().SetPositionAndRotation(spawn.position + Vector3(0, 2, 0), spawn.rotation);
    box.AddComponent<BoxCollider>().SetSize({1.8f, 1.0f, 4.5f});
    box.AddComponent<Rigidbody>().SetMass(1200.0f);
    engine.RunFrames(150);
    EXPECT_NEAR(box.transform().position().y, spawn.position.y + 0.5f, 0.05f);
    EXPECT_LT(glm::length(box.GetComponent<Rigidbody>()->velocity()), 0.05f);
}

class RoadWheelRays : public ::testing::TestWithParam<const char*> {};

// Wheel rays over a whole track, straight down and tilted as a rolling or pitching car
// casts them, over the lanes, the shoulders and against the walls: the wheels' group
// ray (which meets the road pieces through their index and leaves out the walls it
// cannot reach) answers every one exactly as Bullet's own ray test does.
TEST_P(RoadWheelRays, TheWheelsGroupRayAnswersAsBulletsRayTest) {
    auto track = TrackLoader::LoadFile(TrackLoader::DefaultTracksFolder() / GetParam());
    ASSERT_TRUE(track);
    Engine engine;
    PhysicsWorld physics{engine};
    TrafficRoad& road =
        engine.scenes().activeScene().CreateGameObject("Track").AddComponent<TrafficRoad>(RoadBuilder::Build(*track));
    road.CreateColliders();
    engine.RunFrames(1);
    const auto& profile = road.road().definition.road;
    const float edge = 0.5f * profile.laneCount * profile.laneWidth + profile.shoulderWidth;
    const std::array<Vector3, 3> tilts = {Vector3(0, -1, 0), Vector3(0.21f, -1, -0.13f), Vector3(-0.35f, -1, 0.4f)};
    std::vector<PhysicsWorld::GroupRay> rays;
    std::vector<RaycastHit> hits;
    int walls = 0, roads = 0, compared = 0;
    for (float distance = 0.0f; distance < road.roadPath().length(); distance += 0.73f) {
        Vector3 centre, forward, right;
        road.roadPath().Sample(distance, centre, forward, right);
        rays.clear();
        // Across the road from wall to wall and a little past, at odd offsets so rays fall on every edge.
        for (float across = -edge - 0.6f; across <= edge + 0.6f; across += 1.37f) {
            const float wobble = 0.05f * static_cast<float>(static_cast<int>(distance * 7.0f) % 5);
            for (const Vector3& tilt : tilts)
                rays.push_back({centre + right * (across + wobble) + Vector3(0, 0.7f, 0), tilt, 1.1f,
                                PhysicsLayers::kAllLayers});
        }
        // Four at a time, as a car's wheels cast them.
        hits.assign(rays.size(), RaycastHit{});
        for (std::size_t first = 0; first < rays.size(); first += 4) {
            const std::size_t n = std::min<std::size_t>(4, rays.size() - first);
            physics.RaycastGroup(std::span(rays).subspan(first, n), std::span(hits).subspan(first, n), nullptr);
        }
        for (std::size_t i = 0; i < rays.size(); ++i) {
            RaycastHit alone;
            const bool found =
                physics.Raycast(rays[i].origin, rays[i].direction, alone, rays[i].maxDistance, rays[i].layerMask);
            ++compared;
            ASSERT_EQ(hits[i].collider != nullptr, found) << "at " << distance << " m, ray " << i;
            if (!found) continue;
            ASSERT_EQ(hits[i].collider, alone.collider) << "at " << distance << " m, ray " << i;
            ASSERT_EQ(hits[i].distance, alone.distance) << "at " << distance << " m, ray " << i;
            ASSERT_EQ(hits[i].normal, alone.normal) << "at " << distance << " m, ray " << i;
            ASSERT_EQ(hits[i].point, alone.point) << "at " << distance << " m, ray " << i;
            (alone.collider->gameObject().layer() == PhysicsLayers::kBarriers ? walls : roads) += 1;
        }
    }
    EXPECT_GT(walls, 100) << "rays close to the walls meet them";
    EXPECT_GT(roads, compared / 2);
}

INSTANTIATE_TEST_SUITE_P(Tracks, RoadWheelRays,
                         ::testing::Values("midday_highway.json", "canyon_ring.json", "harbor_night_run.json"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// A road is built once and raced in scene after scene: its collision pieces are shared,
// and must outlive every physics world that used them.
TEST(RoadCollidersShared, OneBuiltRoadCarriesACarInSceneAfterScene) {
    auto track = TrackLoader::LoadFile(TrackLoader::DefaultTracksFolder() / "harbor_night_run.json");
    ASSERT_TRUE(track);
    const BuiltRoad built = RoadBuilder::Build(*track);
    ASSERT_FALSE(built.collision.surface.empty());
    for (int race = 0; race < 2; ++race) {
        SCOPED_TRACE(race);
        Engine engine;
        PhysicsWorld physics{engine};
        Scene& scene = engine.scenes().activeScene();
        scene.CreateGameObject("Track").AddComponent<TrafficRoad>(built).CreateColliders();
        GameObject& box = scene.CreateGameObject("Box");
        box.transform().SetPositionAndRotation(built.botSpawn.position + Vector3(0, 2, 0),
                                               built.botSpawn.rotation);
        box.AddComponent<BoxCollider>().SetSize({1.8f, 1.0f, 4.5f});
        box.AddComponent<Rigidbody>().SetMass(1200.0f);
        engine.RunFrames(150);
        EXPECT_NEAR(box.transform().position().y, built.botSpawn.position.y + 0.5f, 0.05f);
        engine.scenes().UnloadAll();  // the bodies go before the world
    }
}

}  // namespace
}  // namespace sr
