#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ArchitectureTools::Events {
class VoidEvent;
}

namespace sr {

class AStarPathController;
class DashboardInputs;
class DrivingEventsManager;
class FreeDriveMatchController;
class GameplayEventsDisplay;
class MobileInputControls;
class ObstacleBoxSnapshot;
class PlayerCarList;
class RaceCamera;
class RoadBarrierTracer;
class SceneNavigationPointsController;
class Spawner;
class TrafficSpawner;
class VDK_CarControllerV3;

/// Runs a free-drive scene from its start: the player's car spawned at 45 km/h
/// driving itself, the free-ride traffic around it, the scoring of close calls
/// and distance running; 2 s in, the screen opens and the countdown runs (the
/// scene connects `RaceInitialized` to it); 6 s in, the player takes the wheel
/// (unless `AiOnly`, a self-driving showcase). No opponent and no clock: the
/// match controller ends the run when the car is wrecked or the player stops.
class FreeDriveSessionController : public Component {
public:
    static constexpr float kSpawnSpeed = 45.0f;        ///< km/h
    static constexpr float kRaceInitializedAt = 2.0f;  ///< s after the scene starts
    static constexpr float kPlayerTakesOverAt = 6.0f;  ///< s after the scene starts
    static constexpr float kTrafficDensityDelay = 1.0f;

    void Start() override;

    /// Spawns the car and starts traffic, match and scoring; `initializationFailed` when the car cannot be made.
    void InitializeRace();
    /// The slow-motion control: the game's time scale between `SloMoTimeScale` and 1.
    void SwitchSloMo();

    bool AiOnly = false;  ///< the car drives itself for the whole run, see-through to the traffic
    /// The car keeps driving itself but stays solid, so it can be wrecked (headless runs).
    bool playerSelfDrives = false;
    ArchitectureTools::Events::VoidEvent* RaceInitialized = nullptr;
    RaceCamera* camera = nullptr;                ///< optional
    MobileInputControls* mobileInput = nullptr;  ///< optional
    DashboardInputs* dashboardInputs = nullptr;  ///< optional
    Transform* playerSpawnPoint = nullptr;
    PlayerCarList* playerCarList = nullptr;
    Spawner* spawner = nullptr;
    TrafficSpawner* trafficComponent = nullptr;
    SceneNavigationPointsController* sceneNavigationPointsController = nullptr;
    const RoadBarrierTracer* roadBarriers = nullptr;  ///< handed to the car's path controller
    ObstacleBoxSnapshot* obstacleBoxes = nullptr;     ///< handed to the car's path controller
    DrivingEventsManager* drivingEventsManager = nullptr;
    GameplayEventsDisplay* gameplayEventsDisplay = nullptr;
    FreeDriveMatchController* matchController = nullptr;
    float SloMoTimeScale = 0.2f;
    bool IsSloMo = false;

    VDK_CarControllerV3* playersCar = nullptr;
    AStarPathController* playerPathController = nullptr;
    bool initializationFailed = false;

private:
    bool SpawnPlayer();
    void BindPlayerViews();
    Routine RaceInitializedAfterDelay();
    Routine HandOverAfterDelay();
};

}  // namespace sr
