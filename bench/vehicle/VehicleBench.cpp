#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "car/CarCatalogue.h"
#include "car/CarCatalogueLoader.h"
#include "car/CarSetupState.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/CarResources.h"
#include "scenes/SimDrive.h"
#include "tuning/CarTuningController.h"
#include "vehicle/HandlingModeSettings.h"
#include "vehicle/InputListener.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

constexpr const char* kCar = "S15";
constexpr int kRoadSegments = 60;
constexpr float kSegment = 100.0f;
constexpr float kRoadHalfWidth = 300.0f;
constexpr float kRoadStart = -500.0f;

const CarCatalogue& Catalogue() {
    static const CarCatalogue catalogue = [] {
        CarCatalogue c;
        std::string error;
        CarCatalogueLoader::Load(ResourceLoader(), c, error);
        return c;
    }();
    return catalogue;
}

/// The road both benchmarks drive on: a flat strip of triangles.
void RoadMesh(std::vector<Vector3>& vertices, std::vector<std::uint32_t>& indices) {
    for (int i = 0; i <= kRoadSegments; ++i) {
        const float z = kRoadStart + kSegment * static_cast<float>(i);
        vertices.push_back({-kRoadHalfWidth, 0.0f, z});
        vertices.push_back({kRoadHalfWidth, 0.0f, z});
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(kRoadSegments); ++i) {
        indices.insert(indices.end(), {2 * i, 2 * i + 2, 2 * i + 1, 2 * i + 1, 2 * i + 2, 2 * i + 3});
    }
}

/// Our car on our physics: controller, four wheel components and physics wheels, the body.
struct OurCar {
    Engine engine;
    PhysicsWorld world{engine};
    HandlingModeSettings handling;
    VehicleSettings saved = VehicleSettings::Instance();
    InputListener* listener = nullptr;
    VDK_CarControllerV3* car = nullptr;
    CarData record;
    std::unique_ptr<CarSetupState> setup;

    OurCar() {
        handling.Load(ResourceLoader(), HandlingModeSettings::PlayerAssetFile);
        VehicleSettings::Instance().activeHandlingModeSettings = &handling;
        Scene& scene = engine.scenes().activeScene();
        std::vector<Vector3> vertices;
        std::vector<std::uint32_t> indices;
        RoadMesh(vertices, indices);
        GameObject& road = scene.CreateGameObject("Road");
        road.SetLayer(PhysicsLayers::kRoad);
        road.AddComponent<MeshCollider>().SetMesh(std::move(vertices), std::move(indices));
        listener = &scene.CreateGameObject("InputListener").AddComponent<InputListener>();
        const CarSpecs& specs = *Catalogue().carList.FindCarSpecs(kCar);
        record.carId = kCar;
        setup = std::make_unique<CarSetupState>(specs, record);
        GameObject& object = CarResources::Build(specs, scene, Vector3(0.0f, specs.BodyShape.wheelRadius + 0.05f, 0.0f),
                                                 Quaternion(1, 0, 0, 0));
        car = object.GetComponent<VDK_CarControllerV3>();
        object.GetComponent<CarTuningController>()->TuningStageLoad(record, *setup, true);
        car->SetCanControl(true);
        car->KillOrStartEngine();
        car->StartCarPlacing();
        engine.RunFrames(125);
        listener->SetThrottle(0.4f);
        listener->SetSteer(0.2f);
        engine.RunFrames(100);
    }
    /// Holds about 100 km/h on a gentle circle.
    void Drive() {
        listener->SetThrottle(std::clamp((100.0f - car->speed) * 0.1f, 0.0f, 1.0f));
    }
    ~OurCar() {
        engine.scenes().UnloadAll();
        VehicleSettings::Instance() = saved;
    }
};

/// Bullet's own ray-cast vehicle with the same mass, wheel layout, radius,
/// suspension travel and springs, on the same road, driven the same way.
struct BulletCar {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btBvhTriangleMeshShape> roadShape;
    std::unique_ptr<btRigidBody> road;  // the vehicle's ray caster only stands on rigid bodies
    std::unique_ptr<btBoxShape> boxShape;
    std::unique_ptr<btCompoundShape> chassisShape;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btRaycastVehicle> vehicle;

    BulletCar() {
        const CarSpecs& specs = *Catalogue().carList.FindCarSpecs(kCar);
        const CarChassis c = CarResources::ChassisFor(specs);
        const CarBodyShape& b = specs.BodyShape;
        world.setGravity(btVector3(0, -9.81f, 0));
        RoadMesh(vertices, indices);
        meshData = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), reinterpret_cast<int*>(indices.data()), 3 * sizeof(std::uint32_t),
            static_cast<int>(vertices.size()), &vertices[0].x, sizeof(Vector3));
        roadShape = std::make_unique<btBvhTriangleMeshShape>(meshData.get(), true);
        road = std::make_unique<btRigidBody>(0.0f, nullptr, roadShape.get());
        world.addRigidBody(road.get());

        const float mass = static_cast<float>(specs.BaseWeight);
        // The body box sits above the ground clearance, like our body collider.
        const float halfHeight = 0.3f * b.height;
        boxShape = std::make_unique<btBoxShape>(btVector3(0.5f * b.width, halfHeight, 0.5f * b.length));
        chassisShape = std::make_unique<btCompoundShape>();
        btTransform boxPose;
        boxPose.setIdentity();
        boxPose.setOrigin(btVector3(0, -b.wheelRadius + 0.13f + halfHeight, 0));
        chassisShape->addChildShape(boxPose, boxShape.get());
        btVector3 inertia;
        chassisShape->calculateLocalInertia(mass, inertia);
        btTransform start;
        start.setIdentity();
        start.setOrigin(btVector3(0, b.wheelRadius + 0.05f, 0));
        motion = std::make_unique<btDefaultMotionState>(start);
        chassis = std::make_unique<btRigidBody>(mass, motion.get(), chassisShape.get(), inertia);
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis.get());

        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        tuning.m_suspensionStiffness = c.spring / (0.25f * mass);  // Bullet's stiffness is per unit of mass
        tuning.m_suspensionDamping = 0.6f;
        tuning.m_suspensionCompression = 0.5f;
        tuning.m_maxSuspensionTravelCm = 100.0f * c.suspensionDistance;
        tuning.m_frictionSlip = 1.4f;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addVehicle(vehicle.get());
        const btVector3 down(0, -1, 0);
        const btVector3 axle(-1, 0, 0);  // Bullet drives along up x axle: with -X that is +Z, forwards
        for (int i = 0; i < 4; ++i) {
            const float x = (i % 2 == 0) ? -c.halfTrack : c.halfTrack;
            const float z = i < 2 ? c.frontAxleZ : c.rearAxleZ;
            vehicle->addWheel(btVector3(x, c.attachY, z), down, axle, c.suspensionDistance, c.wheelRadius, tuning,
                              i < 2);
        }
        for (int i = 0; i < 125; ++i) world.stepSimulation(0.02f, 0);
        Drive();
        for (int i = 0; i < 100; ++i) world.stepSimulation(0.02f, 0);
    }
    /// Holds about 100 km/h on a gentle circle, as our car's driver does.
    void Drive() {
        const float force = std::clamp((100.0f - vehicle->getCurrentSpeedKmHour()) * 200.0f, 0.0f, 3000.0f);
        vehicle->applyEngineForce(force, 2);
        vehicle->applyEngineForce(force, 3);
        vehicle->setSteeringValue(0.08f, 0);
        vehicle->setSteeringValue(0.08f, 1);
    }
    ~BulletCar() {
        world.removeVehicle(vehicle.get());
        world.removeRigidBody(chassis.get());
        world.removeRigidBody(road.get());
    }
};

// One physics step of one driven car: the car's components' physics-step
// work (the controller with its engine, brakes, steering and helpers, the aero
// surface) and the physics world's step (four wheel colliders and the body).
// The frame work (gearbox, clutch, wheel models) is not part of a physics step.
void BM_OurCarPhysicsStep(benchmark::State& state) {
    OurCar car;
    Time& time = car.engine.time();
    Scene& scene = car.engine.scenes().activeScene();
    const float dt = time.fixedDeltaTime();
    for (auto _ : state) {
        car.Drive();
        time.BeginFixedStep();
        scene.RunFixedUpdate();
        car.world.OnPhysicsStep(car.engine, dt);
        time.EndFixedStep();
    }
    state.counters["kmh"] = car.car->speed;
}
BENCHMARK(BM_OurCarPhysicsStep)->Unit(benchmark::kMicrosecond);

// One whole headless frame of the same car: the physics step plus the frame
// work (input, gearbox, clutch, recovery, wheel models, effects).
void BM_OurCarFrame(benchmark::State& state) {
    OurCar car;
    for (auto _ : state) {
        car.Drive();
        car.engine.RunFrames(1);
    }
    state.counters["kmh"] = car.car->speed;
}
BENCHMARK(BM_OurCarFrame)->Unit(benchmark::kMicrosecond);

// One step of Bullet's btRaycastVehicle with the same mass and wheels, the reference.
void BM_BulletRaycastVehicleStep(benchmark::State& state) {
    BulletCar car;
    for (auto _ : state) {
        car.Drive();
        car.world.stepSimulation(0.02f, 0);
    }
    state.counters["kmh"] = car.vehicle->getCurrentSpeedKmHour();

}
BENCHMARK(BM_BulletRaycastVehicleStep)->Unit(benchmark::kMicrosecond);

// Sixty simulated seconds of the launch script, headless, set-up included.
void BM_SimDriveLaunch60s(benchmark::State& state) {
    SimDriveOptions options;
    options.carId = kCar;
    options.script = SimDriveScript::Launch;
    for (auto _ : state) {
        SimDriveResult result;
        std::string error;
        RunSimDrive(Catalogue(), options, result, error);
        benchmark::DoNotOptimize(result.topSpeedKmh);
    }
}
BENCHMARK(BM_SimDriveLaunch60s)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sr
