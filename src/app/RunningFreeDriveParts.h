#pragma once

#include <memory>

#include "app/RunningFreeDrive.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleSettingsScope.h"

namespace sr {

/// What a running free drive holds; the scene is unloaded before the physics world and the engine go.
struct RunningFreeDrive::Parts {
    VehicleSettingsScope settingsScope;  ///< the process's vehicle settings come back at the end
    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsWorld> physics;
    FreeDriveSessionController* session = nullptr;
    FreeDriveMatchController* match = nullptr;
    FreestyleResultController* results = nullptr;
    DrivingEventsManager* events = nullptr;
    FreeDriveOutcome started;  ///< names, seed and rating, known at the start
    float stopAfter = 0.0f;
    float sceneStart = 0.0f;

    ~Parts() {
        if (engine) engine->scenes().UnloadAll();
        physics.reset();
        engine.reset();
    }
};

}  // namespace sr
