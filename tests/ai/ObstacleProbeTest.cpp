#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/ObstacleBoxSnapshot.h"
#include "ai/PhysicsObstacleProbe.h"
#include "ai/RoadBarrierTracer.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/RoadBuilder.h"
#include "platform/traffic/TrackLoader.h"
#include "platform/traffic/TrafficRoad.h"

namespace sr {
namespace {

constexpr LayerMask kBarriers = PhysicsLayers::Mask(PhysicsLayers::kBarriers);

/// The shortcuts the path controllers probe with must see what the physics world sees.
class ObstacleProbeTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        auto track = TrackLoader::LoadFile(TrackLoader::DefaultTracksFolder() / GetParam());
        ASSERT_TRUE(track.has_value());
        GameObject& object = engine.scenes().activeScene().CreateGameObject("Track");
        road = &object.AddComponent<TrafficRoad>(RoadBuilder::Build(*track));
        road->CreateColliders();
        barriers = &object.AddComponent<RoadBarrierTracer>();
        barriers->Build(road->road());
        engine.RunFrames(1);
    }

    /// A random probe as a self-driving car casts them: from a point on the road at
    /// wheel height, roughly along the road (either way), up to 150 m.
    void RandomRay(Random& random, Vector3& origin, Vector3& direction, float& length) {
        const auto& path = road->roadPath();
        const auto& p = road->road().definition.road;
        const float halfWidth = 0.5f * p.laneCount * p.laneWidth + p.shoulderWidth - 0.5f;
        Vector3 centre, forward, right;
        path.Sample(random.Range(0.0f, path.length()), centre, forward, right);
        origin = centre + right * random.Range(-halfWidth, halfWidth) + math::kUp * random.Range(0.2f, 0.9f);
        const float yaw = random.Range(-60.0f, 60.0f) + (random.Chance(0.1f) ? 180.0f : 0.0f);
        direction = glm::normalize(math::AngleAxis(yaw, math::kUp) * forward +
                                   math::kUp * random.Range(-0.005f, 0.01f));
        length = random.Range(5.0f, 150.0f);
    }

    /// Cars of traffic along the road, some turned, a few knocked over, in a box snapshot.
    ObstacleBoxSnapshot& AddCarsOfTraffic(Random& random, int count = 60) {
        Scene& scene = engine.scenes().activeScene();
        ObstacleBoxSnapshot& snapshot = scene.CreateGameObject("Boxes").AddComponent<ObstacleBoxSnapshot>();
        GameObject& cars = scene.CreateGameObject("Cars");
        const auto& path = road->roadPath();
        for (int i = 0; i < count; ++i) {
            GameObject& car = scene.CreateGameObject("Car" + std::to_string(i), &cars);
            car.SetLayer(i % 3 == 0 ? PhysicsLayers::kCars : PhysicsLayers::kTraffic);
            Vector3 centre, forward, right;
            path.Sample(random.Range(0.0f, path.length()), centre, forward, right);
            const float roll = random.Chance(0.1f) ? random.Range(0.0f, 90.0f) : 0.0f;
            car.transform().SetPositionAndRotation(
                centre + right * random.Range(-6.0f, 6.0f) + math::kUp * 0.9f,
                math::LookRotation(forward) * math::Euler(0.0f, random.Range(-20.0f, 20.0f), roll));
            auto& box = car.AddComponent<BoxCollider>();
            box.SetSize({1.9f, 1.45f, random.Range(4.0f, 5.2f)});
            box.SetCenter({0.0f, 0.1f, 0.2f});
            car.AddComponent<Rigidbody>().SetIsKinematic(true);
        }
        snapshot.AddCar(cars);
        snapshot.Refresh();
        engine.RunFrames(1);
        return snapshot;
    }

    Engine engine;
    PhysicsWorld physics{engine};
    TrafficRoad* road = nullptr;
    RoadBarrierTracer* barriers = nullptr;
};

TEST_P(ObstacleProbeTest, BarrierTracesAgreeWithTheBarrierMesh) {
    Random random(5);
    int compared = 0, disagreements = 0, hits = 0;
    for (int i = 0; i < 4000; ++i) {
        Vector3 origin, direction;
        float length = 0.0f;
        RandomRay(random, origin, direction, length);
        RaycastHit mesh;
        const bool meshHit = physics.Raycast(origin, direction, mesh, length, kBarriers);
        int hint = -1;
        float distance = 0.0f;
        Vector3 point;
        const bool traced = barriers->Trace(origin, direction, length, hint, distance, point);
        ++compared;
        hits += meshHit ? 1 : 0;
        // Grazing rays at the very end of their reach may fall either way.
        const bool sameAnswer =
            meshHit == traced && (!meshHit || std::fabs(mesh.distance - distance) < 0.05f);
        const bool nearTheEnd = std::fabs((meshHit ? mesh.distance : distance) - length) < 0.1f;
        if (!sameAnswer && !nearTheEnd) ++disagreements;
    }
    EXPECT_GT(hits, compared / 10);  // the sample does meet the barriers often
    EXPECT_LE(disagreements, compared / 200) << disagreements << " of " << compared;
}

TEST_P(ObstacleProbeTest, BoxRaysAgreeWithThePhysicsWorld) {
    Random random(9);
    ObstacleBoxSnapshot& snapshot = AddCarsOfTraffic(random);
    const LayerMask mask = PhysicsLayers::Mask({PhysicsLayers::kTraffic, PhysicsLayers::kCars});
    int hits = 0, disagreements = 0;
    for (int i = 0; i < 4000; ++i) {
        Vector3 origin, direction;
        float length = 0.0f;
        RandomRay(random, origin, direction, length);
        RaycastHit world;
        const bool worldHit = physics.Raycast(origin, direction, world, length, mask);
        float distance = 0.0f;
        const ObstacleBoxSnapshot::Box* box = nullptr;
        const bool boxHit = snapshot.Raycast(origin, direction, length, mask, nullptr, distance, box);
        hits += worldHit ? 1 : 0;
        // The physics world's convex test rounds box edges and stops within a centimetre or two.
        if (worldHit != boxHit || (worldHit && std::fabs(world.distance - distance) > 0.05f)) ++disagreements;
    }
    EXPECT_GT(hits, 40);
    EXPECT_LE(disagreements, 8) << disagreements << " disagreements";  // grazed edges and corners
}

TEST_P(ObstacleProbeTest, TheProbeCombinesBarriersBoxesAndTheWorld) {
    // With no boxes on the road, the combined probe sees the barriers as the mesh does.
    ObstacleBoxSnapshot& snapshot =
        engine.scenes().activeScene().CreateGameObject("Boxes").AddComponent<ObstacleBoxSnapshot>();
    snapshot.Refresh();
    PhysicsObstacleProbe shortcut(physics, nullptr, barriers, &snapshot);
    PhysicsObstacleProbe plain(physics, nullptr);
    Random random(21);
    const LayerMask mask = PhysicsLayers::Mask({PhysicsLayers::kTraffic, PhysicsLayers::kBarriers});
    int differences = 0;
    for (int i = 0; i < 1000; ++i) {
        Vector3 origin, direction;
        float length = 0.0f;
        RandomRay(random, origin, direction, length);
        IObstacleProbe::Hit a, b;
        const bool hitA = shortcut.Raycast(origin, direction, length, mask, a);
        const bool hitB = plain.Raycast(origin, direction, length, mask, b);
        if (hitA != hitB || (hitA && std::fabs(a.distance - b.distance) > 0.05f)) ++differences;
    }
    EXPECT_LE(differences, 10);
}

TEST_P(ObstacleProbeTest, AFocusedProbeAnswersEveryRayAsAnUnfocusedOne) {
    // Rays inside the focus sphere are tested against the boxes near it only; rays
    // leaving it against all of them. Either way the answer must be the same.
    Random random(13);
    ObstacleBoxSnapshot& snapshot = AddCarsOfTraffic(random, 400);
    PhysicsObstacleProbe focused(physics, nullptr, barriers, &snapshot);
    PhysicsObstacleProbe unfocused(physics, nullptr, barriers, &snapshot);
    const LayerMask mask = PhysicsLayers::Mask({PhysicsLayers::kTraffic, PhysicsLayers::kCars});
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        Vector3 origin, direction;
        float length = 0.0f;
        RandomRay(random, origin, direction, length);
        // About half of these rays stay inside the sphere.
        focused.Focus(origin + direction * random.Range(-20.0f, 20.0f), random.Range(10.0f, 200.0f));
        IObstacleProbe::Hit a, b;
        const bool hitA = focused.Raycast(origin, direction, length, mask, a);
        const bool hitB = unfocused.Raycast(origin, direction, length, mask, b);
        ASSERT_EQ(hitA, hitB) << "ray " << i;
        if (hitA) {
            EXPECT_EQ(a.distance, b.distance) << "ray " << i;
        }
        hits += hitA ? 1 : 0;
    }
    EXPECT_GT(hits, 100);  // the sample does meet the boxes
}

INSTANTIATE_TEST_SUITE_P(Tracks, ObstacleProbeTest,
                         ::testing::Values("midday_highway.json", "canyon_ring.json",
                                           "harbor_night_run.json"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('_'));
                         });

}  // namespace
}  // namespace sr
