#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "PhysicsTestScene.h"
#include "platform/physics/PhysicsLayers.h"

namespace sr::testing {
namespace {

using L = PhysicsLayers;

/// A car's two boxes (body and cabin) on one 1400 kg rigid body, as the game builds them.
struct CrashCar {
    static constexpr Vector3 kBodyCenter{0.0f, 0.45f, 0.0f};
    static constexpr Vector3 kBodySize{1.9f, 0.6f, 4.5f};
    static constexpr Vector3 kCabinCenter{0.0f, 1.0f, -0.3f};
    static constexpr Vector3 kCabinSize{1.6f, 0.5f, 2.2f};

    Rigidbody* body = nullptr;

    CrashCar(PhysicsTestScene& s, const char* name, const Vector3& position, const Quaternion& rotation) {
        GameObject& root = s.Object(name, position, L::kCars);
        root.transform().SetRotation(rotation);
        Box(s, root, kBodyCenter, kBodySize);
        Box(s, root, kCabinCenter, kCabinSize);
        body = &root.AddComponent<Rigidbody>();
        body->SetMass(1400.0f);
        body->SetSleepingAllowed(false);
    }

    static void Box(PhysicsTestScene& s, GameObject& root, const Vector3& center, const Vector3& size) {
        GameObject& part = s.Object("Part", center, L::kCars, &root);
        part.AddComponent<BoxCollider>().SetSize(size);
    }

    /// Height of the lowest corner of either box (m, world).
    float LowestPoint() const {
        float lowest = 1e9f;
        for (const auto& [center, size] : {std::pair{kBodyCenter, kBodySize}, std::pair{kCabinCenter, kCabinSize}}) {
            for (int corner = 0; corner < 8; ++corner) {
                const Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
                lowest = std::min(lowest, body->transform().TransformPoint(center + 0.5f * size * sign).y);
            }
        }
        return lowest;
    }
};

struct CrashCase {
    const char* name;
    Vector3 velocity;         ///< of the car on the road (m/s)
    Vector3 angularVelocity;  ///< of the car on the road (rad/s)
    bool secondCarFromAbove;  ///< a second car lands on the first at 40 m/s, downwards
    float deepest;            ///< m: how far a corner closes on the road in one 20 ms step, the
                              ///< most a discrete step can let it in before the contact exists
};

class RoadPenetrationTest : public ::testing::TestWithParam<CrashCase> {};

/// Flat road at y = 0, solid underneath as the tracks build it, and a car that meets it
/// hard: a corner may get in by one step's travel, but the car is pushed back out on top,
/// never through (a bare sheet of triangles lets the first and third cases fall through).
TEST_P(RoadPenetrationTest, AHardHitNeverPushesTheCarIntoTheRoad) {
    const CrashCase& c = GetParam();
    PhysicsTestScene s;
    s.FlatRoad(400.0f, 40.0f, 10.0f, L::kRoad).SetSolidDepth(4.0f);
    const Quaternion tilt = glm::angleAxis(0.35f, glm::normalize(Vector3(1.0f, 0.0f, 0.6f)));
    CrashCar car(s, "Car", {0.0f, 1.5f, 0.0f}, tilt);
    car.body->SetVelocity(c.velocity);
    car.body->SetAngularVelocity(c.angularVelocity);
    std::unique_ptr<CrashCar> falling;
    if (c.secondCarFromAbove) {
        s.Step(40);  // the first car comes to rest
        falling = std::make_unique<CrashCar>(s, "Falling", Vector3(0.3f, 4.0f, 0.5f),
                                             glm::angleAxis(0.6f, Vector3(0.0f, 0.0f, 1.0f)));
        falling->body->SetVelocity({0.0f, -40.0f, 0.0f});
    }
    float lowest = 1e9f;
    for (int step = 0; step < 150; ++step) {
        s.Step();
        lowest = std::min(lowest, car.LowestPoint());
        if (falling) lowest = std::min(lowest, falling->LowestPoint());
    }
    EXPECT_GT(lowest, -c.deepest) << c.name;
    EXPECT_GT(car.LowestPoint(), -0.05f) << c.name << ": the car ends inside or under the road";
}

/// Queries meet the road's exact sheet, not the solid under it: a ray from inside the
/// solid still finds the surface above, and the hit names the road's own collider.
TEST(RoadPenetrationQueryTest, RaysAndOverlapsSeeTheSurfaceNotTheSolidBelowIt) {
    PhysicsTestScene s;
    MeshCollider& road = s.FlatRoad(400.0f, 40.0f, 10.0f, L::kRoad);
    road.SetSolidDepth(4.0f);
    RaycastHit hit;
    ASSERT_TRUE(s.world.Raycast({1.0f, 3.0f, 2.0f}, {0.0f, -1.0f, 0.0f}, hit, 10.0f, L::Mask(L::kRoad)));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_EQ(hit.collider, &road);
    ASSERT_TRUE(s.world.Raycast({1.0f, -2.0f, 2.0f}, {0.0f, 1.0f, 0.0f}, hit, 10.0f, L::Mask(L::kRoad)))
        << "a ray from inside the solid misses the surface";
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    EXPECT_EQ(hit.collider, &road);
    EXPECT_FALSE(s.world.CheckSphere({1.0f, -2.0f, 2.0f}, 0.5f, L::Mask(L::kRoad)))
        << "a sphere inside the solid but clear of the surface overlaps the road";
    EXPECT_TRUE(s.world.CheckSphere({1.0f, 0.2f, 2.0f}, 0.5f, L::Mask(L::kRoad)));
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, RoadPenetrationTest,
    ::testing::Values(CrashCase{"dropped at 40 m/s", {0.0f, -40.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false, 0.9f},
                      CrashCase{"rolling at 200 km/h", {0.0f, -15.0f, 55.0f}, {8.0f, 0.0f, 6.0f}, false, 0.7f},
                      CrashCase{"flipped down at 60 m/s", {5.0f, -60.0f, 20.0f}, {0.0f, 12.0f, 10.0f}, false, 1.9f},
                      CrashCase{"a car landing on it", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, true, 0.9f}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace sr::testing
