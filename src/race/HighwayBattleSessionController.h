#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ArchitectureTools::Events {
class VoidEvent;
}

namespace sr {

class AStarPathController;
class CarSetupState;
class AiPerformanceController;
class DashboardInputs;
class DrivingEventsManager;
class GameplayEventsDisplay;
class HighwayBattleMatchController;
class MatchMaker;
class MeetupManager;
class MobileInputControls;
class ObstacleBoxSnapshot;
class PlayerCarList;
class RaceCamera;
class RoadBarrierTracer;
class SceneNavigationPointsController;
class Spawner;
class TrafficSpawner;
class VDK_CarControllerV3;
class WaypointIndicatorHolder;

/// Runs a highway battle scene from its start: spawns the player's car and the
/// bot's at 45 km/h, both driving themselves and held to 162 km/h, starts the
/// traffic and the match; 2 s in, the bot becomes solid to the eye and the
/// countdown starts (the scene connects `RaceInitialized` to it); 6 s in, the
/// battle starts and the player takes the wheel.
class HighwayBattleSessionController : public Component {
public:
    static constexpr float kSpawnSpeed = 45.0f;        ///< km/h
    static constexpr float kIdleSpeed = 162.0f;        ///< km/h, the pre-battle cruise
    static constexpr float kRaceInitializedAt = 2.0f;  ///< s after the scene starts
    static constexpr float kMatchStartsAt = 6.0f;      ///< s after the scene starts
    static constexpr float kTrafficDensityDelay = 2.0f;

    void Start() override;

    void InitializeRace();
    /// Spawns the player's car; false (logged) when it cannot be made.
    bool SpawnPlayer();
    /// Spawns the bot's car with the tournament opponent or the current rival.
    bool SpawnOpponent();
    void StartMatch();

    ArchitectureTools::Events::VoidEvent* RaceInitialized = nullptr;
    RaceCamera* camera = nullptr;  ///< the chase camera that follows the player's car (optional)
    RaceCamera* aiCam = nullptr;   ///< a second chase camera that follows the bot, if active (optional)
    MobileInputControls* mobileInput = nullptr;  ///< the on-screen controls, handed the player's car (optional)
    DashboardInputs* dashboardInputs = nullptr;  ///< the dashboard feed, fed the player's car (optional)
    Transform* playerSpawnPoint = nullptr;
    Transform* botSpawnPoint = nullptr;
    PlayerCarList* playerCarList = nullptr;
    Spawner* spawner = nullptr;
    bool tournamentActive =
        false;  ///< the battle is a tournament race: its opponent and ratings come from the matchmaker
    MatchMaker* matchMaker = nullptr;
    MeetupManager* meetupManager = nullptr;
    TrafficSpawner* trafficComponent = nullptr;
    SceneNavigationPointsController* sceneNavigationPointsController = nullptr;
    const RoadBarrierTracer* roadBarriers = nullptr;  ///< handed to both path controllers
    ObstacleBoxSnapshot* obstacleBoxes = nullptr;     ///< handed to both path controllers; gets both cars
    DrivingEventsManager* drivingEventsManager = nullptr;
    GameplayEventsDisplay* gameplayEventsDisplay = nullptr;
    HighwayBattleMatchController* matchController = nullptr;
    AiPerformanceController* aiPerformanceController = nullptr;
    WaypointIndicatorHolder* waypointIndicator = nullptr;
    /// The player's car keeps driving itself after the start (headless battles).
    bool playerSelfDrives = false;
    /// An opponent chosen outside the rival list (headless battles); null: the rival or tournament opponent.
    const CarSetupState* opponentOverride = nullptr;

    VDK_CarControllerV3* playersCar = nullptr;
    VDK_CarControllerV3* botCar = nullptr;
    AStarPathController* playerPathController = nullptr;
    AStarPathController* botPathController = nullptr;
    /// A car could not be spawned: the battle does not run.
    bool initializationFailed = false;

private:
    /// The camera follows the player's car, the dashboard and the touch controls take it.
    void BindPlayerViews();
    Routine RaceInitializedAfterDelay();
    Routine StartMatchAfterDelay();
};

}  // namespace sr
