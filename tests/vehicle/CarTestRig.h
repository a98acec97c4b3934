/*
 * Sets up a complete drivable car for the vehicle tests: engine, physics, road, handling settings,
 * listener and one car from the shared catalogue. A test constructs the rig, calls Spawn, usually
 * lets the car settle, then sets the pedals and runs frames before reading the speeds. The rig
 * points the global vehicle settings at its own handling object, so two rigs must not be alive at
 * the same time.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "car/CarCatalogue.h"
#include "car/CarCatalogueLoader.h"
#include "car/CarData.h"
#include "car/CarSetupState.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/CarResources.h"
#include "tuning/CarTuningController.h"
#include "vehicle/HandlingModeSettings.h"
#include "vehicle/InputListener.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr::testing {

/// The authored car catalogue, loaded once for all vehicle tests.
inline const CarCatalogue& TestCatalogue() {
    // The lambda runs on the first call and the reference then stays valid until the program ends.
    // If loading throws, the static counts as uninitialised and the next call tries again.
    static const CarCatalogue catalogue = [] {
        CarCatalogue c;
        std::string error;
        ResourceLoader resources;
        if (!CarCatalogueLoader::Load(resources, c, error)) throw std::runtime_error(error);
        return c;
    }();
    return catalogue;
}

/// An engine with a physics world, a flat road, the player's handling asset, an
/// input listener and one car built from the catalogue. The global vehicle
/// settings are put back when the rig goes.
struct CarTestRig {
    // Length of one engine frame in seconds; Seconds and Until turn time into frames with it, so
    // it has to match the engine's own step.
    static constexpr float kFrame = 0.02f;

    Engine engine;
    // Declared after the engine it is bound to, so it is destroyed before it.
    PhysicsWorld world{engine};
    HandlingModeSettings handling;
    // Copied during member initialisation, before the constructor body points the global settings
    // at this rig.
    VehicleSettings savedSettings = VehicleSettings::Instance();
    InputListener* listener = nullptr;
    GameObject* carObject = nullptr;
    VDK_CarControllerV3* car = nullptr;
    Rigidbody* body = nullptr;
    CarTuningController* tuning = nullptr;
    CarData record;
    // Owned here so that the setup handed to the tuning controller outlives the call in Spawn.
    std::unique_ptr<CarSetupState> setup;

    // Without a listener the pointer stays null, and Pedals must not be called.
    explicit CarTestRig(bool withListener = true) {
        ResourceLoader resources;
        handling.Load(resources, HandlingModeSettings::PlayerAssetFile);
        VehicleSettings::Instance().activeHandlingModeSettings = &handling;
        BuildRoad();
        if (withListener) listener = &scene().CreateGameObject("InputListener").AddComponent<InputListener>();
    }
    ~CarTestRig() {
        // The scene goes first, while the handling object and the settings its components may read
        // still exist. The old settings come back before the handling member is destroyed, so the
        // global pointer does not outlast its target.
        engine.scenes().UnloadAll();
        VehicleSettings::Instance() = savedSettings;
    }
    CarTestRig(const CarTestRig&) = delete;
    CarTestRig& operator=(const CarTestRig&) = delete;

    Scene& scene() { return engine.scenes().activeScene(); }

    void BuildRoad() {
        std::vector<Vector3> vertices;
        std::vector<std::uint32_t> indices;
        // 61 rows of two vertices form a strip 600 wide, from z = -500 to z = 5500. The car spawns
        // at z = 0, which leaves most of the road in front of it.
        for (int i = 0; i <= 60; ++i) {
            const float z = -500.0f + 100.0f * static_cast<float>(i);
            vertices.push_back({-300.0f, 0.0f, z});
            vertices.push_back({300.0f, 0.0f, z});
        }
        // Two triangles per stretch; the first is 0, 2, 1 and 1, 2, 3. This winding makes both
        // normals point up, so keep the index order.
        for (std::uint32_t i = 0; i < 60; ++i) indices.insert(indices.end(), {2 * i, 2 * i + 2, 2 * i + 1, 2 * i + 1, 2 * i + 2, 2 * i + 3});
        GameObject& road = scene().CreateGameObject("Road");
        road.SetLayer(PhysicsLayers::kRoad);
        road.AddComponent<MeshCollider>().SetMesh(std::move(vertices), std::move(indices));
    }

    // The id must exist in the catalogue, because the lookup result is dereferenced directly.
    const CarSpecs& Specs(const std::string& id) { return *TestCatalogue().carList.FindCarSpecs(id); }

    /// Builds the car standing on the road, loads the stage's setup and (optionally) hands it to the driver.
    VDK_CarControllerV3& Spawn(const std::string& id, int stage = 0, bool drive = true,
                               const Quaternion& rotation = Quaternion(1, 0, 0, 0), float height = 0.05f) {
        const CarSpecs& specs = Specs(id);
        if (const CarData* authored = TestCatalogue().defaultCars.Find(id)) record = *authored;
        record.carId = id;
        // The stage overrides whatever the authored record holds, so all six upgrades sit at the
        // same level.
        record.engineStage = record.boostStage = record.gearboxStage = stage;
        record.weightStage = record.brakesStage = record.suspensionStage = stage;
        setup = std::make_unique<CarSetupState>(specs, record);
        // The road lies at y = 0, so the wheel radius plus a small gap starts the car just above
        // it and lets it drop onto its springs.
        carObject = &CarResources::Build(specs, scene(), Vector3(0.0f, specs.BodyShape.wheelRadius + height, 0.0f),
                                         rotation);
        car = carObject->GetComponent<VDK_CarControllerV3>();
        body = carObject->GetComponent<Rigidbody>();
        tuning = carObject->GetComponent<CarTuningController>();
        // The setup is loaded before the engine starts, so the car never runs on untuned values.
        tuning->TuningStageLoad(record, *setup, true);
        if (drive) {
            car->SetCanControl(true);
            car->KillOrStartEngine();
        }
        car->StartCarPlacing();
        return *car;
    }

    void Frames(int count) { engine.RunFrames(count); }
    // Adding a half rounds to the nearest frame; plain truncation could lose one when the division
    // lands just below a whole number.
    void Seconds(float seconds) { engine.RunFrames(static_cast<int>(seconds / kFrame + 0.5f)); }
    /// Runs frames until `done` holds; false when `maxSeconds` passed first.
    bool Until(const std::function<bool()>& done, float maxSeconds) {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no frames.
        for (float t = 0.0f; t < maxSeconds; t += kFrame) {
            if (done()) return true;
            engine.RunFrames(1);
        }
        return done();
    }
    /// Engine started and the car settled on its springs.
    void Settle() { Seconds(2.5f); }

    // Sets all four inputs at once, so leaving out steer or handbrake puts them back to zero.
    void Pedals(float throttle, float brake, float steer = 0.0f, float handbrake = 0.0f) {
        listener->SetThrottle(throttle);
        listener->SetBrake(brake);
        listener->SetSteer(steer);
        listener->SetHandbrake(handbrake);
    }
    // Signed speed along the car's nose, negative in reverse. A car sliding purely sideways at 10
    // m/s reads 0 here and 36 in SpeedKmh.
    float ForwardKmh() const { return glm::dot(body->velocity(), carObject->transform().forward()) * 3.6f; }
    float SpeedKmh() const { return math::Magnitude(body->velocity()) * 3.6f; }
};

}  // namespace sr::testing
