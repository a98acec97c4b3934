#pragma once

#include <algorithm>
#include <memory>
#include <optional>

#include "ai/AiPerformanceController.h"
#include "app/BattleOutcome.h"
#include "app/RunningBattle.h"
#include "car/CarData.h"
#include "car/CarSetupState.h"
#include "freedrive/CloseCallComboManager.h"
#include "freedrive/DrivingEventsManager.h"
#include "matchmaking/MeetupManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleSettingsScope.h"
#include "race/HighwayBattleMatchController.h"
#include "race/HighwayBattleSessionController.h"
#include "race/RaceResultController.h"

namespace sr {

/// The name of a battle's end in the headless runs' output.
const char* BattleEndName(BattleEnd end);

/// What a running battle holds, in the order it is made; the scene is unloaded
/// before the physics world and the engine go.
struct RunningBattle::Parts {
    VehicleSettingsScope settingsScope;  ///< the process's vehicle settings come back at the end
    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<MeetupManager> meetup;  ///< this battle's rival list, drawn from its random source
    std::unique_ptr<CarData> opponentRecord;
    std::optional<CarSetupState> opponentOverride;
    const TrackDefinition* track = nullptr;
    const BuiltRoad* road = nullptr;
    HighwayBattleSessionController* session = nullptr;
    HighwayBattleMatchController* match = nullptr;
    RaceResultController* results = nullptr;
    DrivingEventsManager* events = nullptr;
    AiPerformanceController* balancing = nullptr;
    BattleOutcome started;  ///< names, seed and ratings, known at the start
    float sceneStart = 0.0f;
    float realSceneStart = 0.0f;

    ~Parts() {
        if (engine) engine->scenes().UnloadAll();  // the cars go before the physics world does
        physics.reset();
        engine.reset();
    }
};

}  // namespace sr
