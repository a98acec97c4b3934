// One physics step of a highway moment: two four-wheel cars and twenty kinematic
// traffic boxes on a 4 km road mesh, on our world and wheel collider, and the
// same scene on Bullet's own btRaycastVehicle, measured in the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace {

using namespace sr;

constexpr float kDt = 0.02f;
constexpr float kRoadLength = 4000.0f;
constexpr float kRoadWidth = 40.0f;
// Length of one road quad. 4000 / 10 gives 400 quads, so RoadMesh makes 401 rows, 802 vertices and
// 800 triangles.
constexpr float kSegment = 10.0f;
constexpr int kTraffic = 20;
constexpr float kCarMass = 1200.0f;
constexpr float kWheelRadius = 0.35f;
constexpr float kTravel = 0.3f;
// Traffic stays on the mesh for a whole lap: the last box starts at z = -1375 and covers 24 * 30 =
// 720 m, ending at -655, far short of the road's end at 2000.
constexpr int kStepsPerLap = 1500;  // 30 s, well inside the road
// The order matters: both scenes steer wheels 0 and 1, at the front (z = 1.3), and drive wheels 2
// and 3. Reordering this table would change which axle does what.
const Vector3 kWheelPositions[4] = {{-0.8f, 0.0f, 1.3f}, {0.8f, 0.0f, 1.3f}, {-0.8f, 0.0f, -1.3f}, {0.8f, 0.0f, -1.3f}};

void RoadMesh(std::vector<Vector3>& vertices, std::vector<std::uint32_t>& indices) {
    const int rows = static_cast<int>(kRoadLength / kSegment) + 1;
    for (int i = 0; i < rows; ++i) {
        const float z = -0.5f * kRoadLength + kSegment * static_cast<float>(i);
        vertices.push_back({-0.5f * kRoadWidth, 0.0f, z});
        vertices.push_back({0.5f * kRoadWidth, 0.0f, z});
    }
    // Each quad joins row i to row i + 1, so the loop stops one row early. For i = 0 the triangles
    // are (0, 2, 1) and (1, 2, 3); both wind so that their right-hand normal points up.
    for (int i = 0; i + 1 < rows; ++i) {
        const auto a = static_cast<std::uint32_t>(2 * i);
        indices.insert(indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
}

Vector3 CarStart(int car) { return {car == 0 ? -2.0f : 2.0f, 0.5f, -1900.0f}; }
// Four lanes at x = -6, -2, 2 and 6, with 25 m from one box to the next: k = 5 gives x = -2, z =
// -1725. At a height of 0.8 the 1.5 m tall boxes clear the road by 0.05 m, so they make no contact
// with it.
Vector3 TrafficStart(int k) { return {-6.0f + 4.0f * static_cast<float>(k % 4), 0.8f, -1850.0f + 25.0f * static_cast<float>(k)}; }
// Boxes in one lane start 100 m apart and the one behind gains at most 1 m/s on its neighbour, so
// over a 30 s lap the gap shrinks by no more than 30 m and the boxes never meet.
float TrafficSpeed(int k) { return 20.0f + static_cast<float>(k % 5); }
/// A gentle lane-change weave (degrees of steer) that keeps the cars on the road.
float Weave(float t, int car) { return 0.6f * std::cos(1.5f * t + static_cast<float>(car)); }

// --- our world ---------------------------------------------------------------

struct OurScene {
    // The engine is declared before the world built on it, so it is also destroyed after it. The
    // pointers below only borrow components created in the engine's scene.
    Engine engine;
    PhysicsWorld world{engine};
    std::array<Rigidbody*, 2> cars{};
    std::array<std::array<WheelCollider*, 4>, 2> wheels{};
    std::array<Rigidbody*, kTraffic> traffic{};
    int step = 0;

    OurScene() {
        Log::SetMinimumLevel(LogLevel::Warning);
        Scene& scene = engine.scenes().activeScene();
        std::vector<Vector3> vertices;
        std::vector<std::uint32_t> indices;
        RoadMesh(vertices, indices);
        GameObject& road = scene.CreateGameObject("Road");
        road.SetLayer(PhysicsLayers::kRoad);
        road.AddComponent<MeshCollider>().SetMesh(std::move(vertices), std::move(indices));
        for (int c = 0; c < 2; ++c) {
            GameObject& root = scene.CreateGameObject("Car");
            root.transform().SetPosition(CarStart(c));
            // The box sits on a child object 0.3 m above the root that carries the Rigidbody.
            // BulletScene gets the same offset from a compound shape.
            GameObject& shell = scene.CreateGameObject("Shell", &root);
            shell.transform().SetLocalPosition({0.0f, 0.3f, 0.0f});
            shell.SetLayer(PhysicsLayers::kCars);
            shell.AddComponent<BoxCollider>().SetSize({1.8f, 0.5f, 4.2f});
            Rigidbody& body = root.AddComponent<Rigidbody>();
            body.SetMass(kCarMass);
            cars[static_cast<std::size_t>(c)] = &body;
            for (int w = 0; w < 4; ++w) {
                GameObject& wheelObject = scene.CreateGameObject("Wheel", &root);
                wheelObject.SetLayer(PhysicsLayers::kCars);
                wheelObject.transform().SetLocalPosition(kWheelPositions[w]);
                WheelCollider& wheel = wheelObject.AddComponent<WheelCollider>();
                wheel.radius = kWheelRadius;
                wheel.suspensionDistance = kTravel;
                wheels[static_cast<std::size_t>(c)][static_cast<std::size_t>(w)] = &wheel;
            }
            // The car controller's setting: one tyre sub-step at every speed.
            wheels[static_cast<std::size_t>(c)][0]->ConfigureVehicleSubsteps(1000.0f, 1, 1);
        }
        for (int k = 0; k < kTraffic; ++k) {
            GameObject& box = scene.CreateGameObject("Traffic");
            box.SetLayer(PhysicsLayers::kTraffic);
            box.transform().SetPosition(TrafficStart(k));
            box.AddComponent<BoxCollider>().SetSize({1.8f, 1.5f, 4.5f});
            Rigidbody& body = box.AddComponent<Rigidbody>();
            body.SetMass(1300.0f);
            body.SetIsKinematic(true);
            traffic[static_cast<std::size_t>(k)] = &body;
        }
        // Settling goes through Step, so throttle, steering and traffic already run. Barring a
        // restart, timing begins at step 50, one second into the lap.
        for (int i = 0; i < 50; ++i) Step();  // settle on the springs
    }

    void Restart() {
        step = 0;
        for (int c = 0; c < 2; ++c) {
            cars[static_cast<std::size_t>(c)]->transform().SetPositionAndRotation(CarStart(c), Quaternion(1, 0, 0, 0));
            cars[static_cast<std::size_t>(c)]->SetVelocity(Vector3(0.0f));
            cars[static_cast<std::size_t>(c)]->SetAngularVelocity(Vector3(0.0f));
        }
        // Traffic is put back through the transform, so the MovePosition that follows in the same
        // Step, at t = 0, has no distance to cover instead of a jump back over most of a lap.
        for (int k = 0; k < kTraffic; ++k) traffic[static_cast<std::size_t>(k)]->transform().SetPosition(TrafficStart(k));
    }

    bool OffRoad() const {
        for (const Rigidbody* car : cars) {
            const Vector3 p = car->transform().position();
            // The limit is 20 - 2 = 18 m from the centre line, and the road surface is at y = 0,
            // so a negative height means the car has fallen through or off it. One car out is
            // enough to restart both.
            if (std::fabs(p.x) > 0.5f * kRoadWidth - 2.0f || p.y < 0.0f) return true;
        }
        return false;
    }

    void Step() {
        // The restart check comes before t is computed, so a new lap begins with the inputs for t
        // = 0. Restarts happen inside the timed loop, at least once per 1500 steps.
        if (step >= kStepsPerLap || OffRoad()) Restart();
        const float t = static_cast<float>(step) * kDt;
        for (int c = 0; c < 2; ++c) {
            auto& w = wheels[static_cast<std::size_t>(c)];
            w[2]->motorTorque = w[3]->motorTorque = 600.0f;
            w[0]->steerAngle = w[1]->steerAngle = Weave(t, c);
        }
        for (int k = 0; k < kTraffic; ++k) {
            // The target is computed from the start position and t, not added to the last
            // position, so no rounding error builds up. Box 3 at step 100 (t = 2) is at z = -1775
            // + 23 * 2 = -1729.
            traffic[static_cast<std::size_t>(k)]->MovePosition(TrafficStart(k) + Vector3(0.0f, 0.0f, TrafficSpeed(k) * t));
        }
        world.Step(kDt);
        ++step;
    }
};

// --- Bullet's raycast vehicle ------------------------------------------------

struct BulletScene {
    // The world keeps pointers to the four objects above it, so they must be declared first:
    // members are destroyed in reverse order, and the world has to go before them.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Bullet's mesh reads these two arrays in place and does not copy them. They must be complete
    // before roadMesh is made, must not grow afterwards, and must outlive the mesh, the shape and
    // the road body, hence their place here.
    std::vector<float> roadVertices;
    std::vector<int> roadIndices;
    std::unique_ptr<btTriangleIndexVertexArray> roadMesh;
    std::unique_ptr<btBvhTriangleMeshShape> roadShape;
    std::unique_ptr<btRigidBody> road;
    // Bullet takes half extents where BoxCollider takes full sizes: 0.9, 0.25, 2.1 is the 1.8 x
    // 0.5 x 4.2 shell of OurScene. The traffic box below is halved the same way.
    btBoxShape chassisBox{btVector3(0.9f, 0.25f, 2.1f)};
    btCompoundShape chassisShape;
    btBoxShape trafficBox{btVector3(0.9f, 0.75f, 2.25f)};
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::array<std::unique_ptr<btRigidBody>, 2> cars;
    std::array<std::unique_ptr<btRaycastVehicle>, 2> vehicles;
    std::array<std::unique_ptr<btRigidBody>, kTraffic> traffic;
    int step = 0;

    BulletScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        std::vector<Vector3> vertices;
        std::vector<std::uint32_t> indices;
        RoadMesh(vertices, indices);
        for (const Vector3& v : vertices) roadVertices.insert(roadVertices.end(), {v.x, v.y, v.z});
        for (std::uint32_t i : indices) roadIndices.push_back(static_cast<int>(i));
        // Strides are in bytes: three ints per triangle and three floats per vertex, 12 each.
        // Copying the vertices into plain floats first makes the stride independent of how Vector3
        // is laid out.
        roadMesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(roadIndices.size() / 3), roadIndices.data(),
                                                                3 * static_cast<int>(sizeof(int)),
                                                                static_cast<int>(vertices.size()), roadVertices.data(),
                                                                3 * static_cast<int>(sizeof(float)));
        // The flags ask for quantized bounds and for the triangle tree to be built at once, which
        // keeps that work in the set-up.
        roadShape = std::make_unique<btBvhTriangleMeshShape>(roadMesh.get(), true, true);
        // Zero mass makes the body static.
        road = std::make_unique<btRigidBody>(0.0f, nullptr, roadShape.get());
        world.addRigidBody(road.get());

        // A Bullet body's centre of mass is its shape's origin, so the compound is what lets the
        // box sit 0.3 m above it. Both cars share this one shape.
        chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)), &chassisBox);
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        tuning.m_suspensionStiffness = 35000.0f / (kCarMass / 4.0f);  // per unit of chassis mass in Bullet's model
        tuning.m_suspensionDamping = 2.0f;
        tuning.m_suspensionCompression = 2.0f;
        tuning.m_frictionSlip = 1.0f;
        // Bullet wants this limit in centimetres, so 0.3 m becomes 30.
        tuning.m_maxSuspensionTravelCm = kTravel * 100.0f;
        for (int c = 0; c < 2; ++c) {
            btVector3 inertia;
            // The inertia has to be passed in by hand: left at its zero default, the body could
            // not rotate.
            chassisShape.calculateLocalInertia(kCarMass, inertia);
            auto body = std::make_unique<btRigidBody>(kCarMass, nullptr, &chassisShape, inertia);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(CarStart(c).x, CarStart(c).y, CarStart(c).z)));
            // A sleeping body would be skipped by the solver, which would stop the car and make
            // the step look cheaper.
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), raycaster.get());
            vehicle->setCoordinateSystem(0, 1, 2);
            for (int w = 0; w < 4; ++w) {
                const Vector3& p = kWheelPositions[w];
                // The wheel ray reaches rest length plus radius, 0.3 + 0.35 = 0.65 m. Cars start
                // 0.5 m up, so the wheels touch from the first step with the springs 0.15 m
                // compressed.
                vehicle->addWheel(btVector3(p.x, p.y, p.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel, kWheelRadius,
                                  tuning, w < 2);
            }
            // As an action, the vehicle is updated by the world within each step. Without this its
            // wheels would neither hold the car up nor drive it.
            world.addAction(vehicle.get());
            // Moving the unique_ptr leaves the body at the same address, so the pointers already
            // held by the world and the vehicle stay valid.
            cars[static_cast<std::size_t>(c)] = std::move(body);
            vehicles[static_cast<std::size_t>(c)] = std::move(vehicle);
        }
        for (int k = 0; k < kTraffic; ++k) {
            auto body = std::make_unique<btRigidBody>(0.0f, nullptr, &trafficBox);
            // The flag is set before the body is added, because Bullet picks the default collision
            // group and mask at that moment. Kinematic boxes push the cars but are not pushed
            // back.
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
            const Vector3 p = TrafficStart(k);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addRigidBody(body.get());
            traffic[static_cast<std::size_t>(k)] = std::move(body);
        }
        for (int i = 0; i < 50; ++i) Step();
    }

    ~BulletScene() {
        // Vehicles and bodies are declared after the world and so die before it. They are taken
        // out here, or the world would be left with dangling pointers that its own destructor
        // follows.
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : cars) world.removeRigidBody(b.get());
        for (auto& b : traffic) world.removeRigidBody(b.get());
        world.removeRigidBody(road.get());
    }

    void Restart() {
        // Traffic needs no reset here, since Step writes each box's absolute position before the
        // world moves.
        step = 0;
        for (int c = 0; c < 2; ++c) {
            btRigidBody& body = *cars[static_cast<std::size_t>(c)];
            body.setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), btVector3(CarStart(c).x, CarStart(c).y, CarStart(c).z)));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
    }

    bool OffRoad() const {
        for (const auto& car : cars) {
            const btVector3& p = car->getWorldTransform().getOrigin();
            if (std::fabs(p.x()) > 0.5f * kRoadWidth - 2.0f || p.y() < 0.0f) return true;
        }
        return false;
    }

    void Step() {
        if (step >= kStepsPerLap || OffRoad()) Restart();
        const float t = static_cast<float>(step) * kDt;
        for (int c = 0; c < 2; ++c) {
            btRaycastVehicle& v = *vehicles[static_cast<std::size_t>(c)];
            // Bullet takes a force at the tyre where WheelCollider takes a torque, so 600 is
            // divided by the radius: 600 / 0.35 is about 1714 N on each rear wheel.
            v.applyEngineForce(600.0f / kWheelRadius, 2);
            v.applyEngineForce(600.0f / kWheelRadius, 3);
            // Weave returns degrees and Bullet steers in radians: 0.6 degrees becomes about
            // 0.0105.
            const float steer = Weave(t, c) * 0.0174533f;
            v.setSteeringValue(steer, 0);
            v.setSteeringValue(steer, 1);
        }
        for (int k = 0; k < kTraffic; ++k) {
            const Vector3 p = TrafficStart(k) + Vector3(0.0f, 0.0f, TrafficSpeed(k) * t);
            traffic[static_cast<std::size_t>(k)]->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        // With zero as the substep limit, Bullet makes one step of exactly kDt, without splitting
        // it or carrying time over, so one call here matches one world.Step in OurScene.
        world.stepSimulation(kDt, 0);
        ++step;
    }
};

void BM_PhysicsStep_OurWorldAndWheels(benchmark::State& state) {
    OurScene scene;
    for (auto _ : state) scene.Step();
    // This is 1 or 0 for the first wheel of the first car after the last step, not a count of
    // wheels. It shows whether the car was still on the road.
    state.counters["wheels_grounded"] = static_cast<double>(scene.wheels[0][0]->isGrounded());
}
BENCHMARK(BM_PhysicsStep_OurWorldAndWheels)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_BulletRaycastVehicle(benchmark::State& state) {
    BulletScene scene;
    for (auto _ : state) scene.Step();
    state.counters["wheels_grounded"] = static_cast<double>(scene.vehicles[0]->getWheelInfo(0).m_raycastInfo.m_isInContact);
}
BENCHMARK(BM_PhysicsStep_BulletRaycastVehicle)->Unit(benchmark::kMicrosecond);

/// Both scenes stepped alternately in one loop, so the ratio sees the same machine load.
void BM_PhysicsStep_Ratio(benchmark::State& state) {
    OurScene ours;
    BulletScene bullet;
    using Clock = std::chrono::steady_clock;
    double ourSeconds = 0.0, bulletSeconds = 0.0;
    for (auto _ : state) {
        const auto a = Clock::now();
        ours.Step();
        // One reading ends our step and starts Bullet's, so nothing falls between the two. The
        // benchmark's own time column covers both steps together.
        const auto b = Clock::now();
        bullet.Step();
        const auto c = Clock::now();
        ourSeconds += std::chrono::duration<double>(b - a).count();
        bulletSeconds += std::chrono::duration<double>(c - b).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = 1e6 * ourSeconds / n;
    state.counters["bullet_vehicle_us"] = 1e6 * bulletSeconds / n;
    // The ratio is taken from the totals, not averaged per step: 60 us against 40 us gives 1.5,
    // and a value below 1 means our step is the cheaper one.
    state.counters["ours_over_bullet"] = bulletSeconds > 0.0 ? ourSeconds / bulletSeconds : 0.0;
}
BENCHMARK(BM_PhysicsStep_Ratio)->Unit(benchmark::kMicrosecond);

}  // namespace
