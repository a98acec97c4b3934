#include <gtest/gtest.h>

#include <algorithm>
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

/// A ray against one box of the snapshot the plain way, one box and one axis at a
/// time: the entry distance when the ray enters it nearer than `best` from outside.
bool PlainHitBox(const ObstacleBoxSnapshot::Box& box, const Vector3& origin, const Vector3& direction,
                 float best, float grow, float& enter) {
    const Vector3 toBox = box.centre - origin;
    const float along = glm::dot(toBox, direction);
    const float bound = box.boundingRadius + grow * 1.7320508f;
    if (along + bound < 0.0f || along - bound > best) return false;
    if (glm::dot(toBox, toBox) - along * along > bound * bound) return false;
    const Vector3 half = box.halfExtents + Vector3(grow);
    const Vector3 o = box.inverseRotation * (-toBox);
    const Vector3 d = box.inverseRotation * direction;
    if (std::fabs(o.x) <= half.x && std::fabs(o.y) <= half.y && std::fabs(o.z) <= half.z) return false;
    enter = 0.0f;
    float exit = best;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-9f) {
            if (std::fabs(o[a]) > half[a]) return false;
            continue;
        }
        float t0 = (-half[a] - o[a]) / d[a];
        float t1 = (half[a] - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    return enter < best;
}

/// The nearest box on `mask` the plain way: every box in turn, the first of equally near ones.
const ObstacleBoxSnapshot::Box* PlainNearest(const ObstacleBoxSnapshot& snapshot, const Vector3& origin,
                                             const Vector3& direction, float length, LayerMask mask,
                                             const Rigidbody* ignore, float grow, float& distance) {
    const ObstacleBoxSnapshot::Box* nearest = nullptr;
    distance = length;
    for (const ObstacleBoxSnapshot::Box& box : snapshot.boxes()) {
        float enter = 0.0f;
        if ((box.layerBit & mask) == 0 || (ignore != nullptr && box.body == ignore)) continue;
        if (!PlainHitBox(box, origin, direction, distance, grow, enter)) continue;
        distance = enter;
        nearest = &box;
    }
    return nearest;
}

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

TEST_P(ObstacleProbeTest, BoxRaysAndSweepsGiveThePlainAnswersToTheLastBit) {
    // Four boxes at a time must find the very box and distance that one at a time finds,
    // rays and grown boxes (sweeps) alike, from a car's own box (passed over) or not,
    // over every box or only those gathered near the ray.
    Random random(17);
    ObstacleBoxSnapshot& snapshot = AddCarsOfTraffic(random, 300);
    snapshot.Refresh();  // the cars' bodies are theirs once the frame has run
    ASSERT_NE(snapshot.boxes().front().body, nullptr);
    const LayerMask mask = PhysicsLayers::Mask({PhysicsLayers::kTraffic, PhysicsLayers::kCars});
    std::vector<std::uint32_t> nearby;
    ObstacleBoxSnapshot::Rows near;
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        Vector3 origin, direction;
        float length = 0.0f;
        RandomRay(random, origin, direction, length);
        const ObstacleBoxSnapshot::Box& own = snapshot.boxes()[static_cast<std::size_t>(i) % snapshot.boxes().size()];
        const Rigidbody* ignore = i % 3 == 0 ? nullptr : own.body;
        if (ignore != nullptr) origin = own.centre;
        const float grow = i % 2 == 0 ? 0.0f : random.Range(0.2f, 1.5f);
        const bool gathered = i % 5 < 2;
        snapshot.Gather(origin, length + grow * 1.7320508f, ignore, nearby);
        snapshot.RowsOf(nearby, near);
        float plainDistance = 0.0f, distance = 0.0f;
        const ObstacleBoxSnapshot::Box* plain =
            PlainNearest(snapshot, origin, direction, length, mask, ignore, grow, plainDistance);
        const ObstacleBoxSnapshot::Box* box = nullptr;
        bool hit = false;
        if (grow > 0.0f) {
            hit = snapshot.SphereCast(origin, grow, direction, length, mask, ignore, gathered ? &near : nullptr,
                                      distance, box);
        } else {
            hit = gathered ? snapshot.Raycast(origin, direction, length, mask, ignore, near, distance, box)
                           : snapshot.Raycast(origin, direction, length, mask, ignore, distance, box);
        }
        ASSERT_EQ(hit, plain != nullptr) << "ray " << i;
        if (!hit) continue;
        ++hits;
        EXPECT_EQ(box, plain) << "ray " << i;
        EXPECT_EQ(distance, plainDistance) << "ray " << i;
    }
    EXPECT_GT(hits, 200);  // the sample does meet the boxes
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
        if (i % 2 == 1) {
            // The focus may be a step old: the cars have moved since it was noted (and back).
            const float way = i % 4 == 1 ? 1.0f : -1.0f;
            for (BoxCollider* car : engine.scenes().activeScene().FindObjectsOfType<BoxCollider>()) {
                Transform& t = car->transform();
                t.SetPositionAndRotation(t.position() + t.forward() * (0.8f * way),
                                         t.rotation() * math::Euler(0.0f, 2.0f * way, 0.0f));
            }
            snapshot.Refresh();
        }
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
