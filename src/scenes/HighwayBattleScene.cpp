/*
 * Assembles the logic of a highway battle in a scene, without pictures or sound. `Build` has
 * `RaceRoadSetup` lay out the road, traffic, navigation and spawner, then adds an overlay object
 * for the readouts and a session object for the match, results and bot balancing, and links the
 * components by pointer. The session controller comes last because it is handed nearly all the
 * others. The race-initialized event ties the two objects together: a listener on the overlay
 * opens the shutter when it is raised.
 */
#include "scenes/HighwayBattleScene.h"

#include "ai/AiPerformanceController.h"
#include "ai/ObstacleBoxSnapshot.h"
#include "ai/RoadBarrierTracer.h"
#include "ai/SceneNavigationPointsController.h"
#include "events/VoidEvent.h"
#include "events/VoidListener.h"
#include "freedrive/DrivingEventsManager.h"
#include "freedrive/GameplayEventsDisplay.h"
#include "freedrive/TrafficDensityConfigManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/traffic/BuiltRoad.h"
#include "platform/traffic/TrafficRoad.h"
#include "platform/traffic/TrafficSpawner.h"
#include "race/CountdownController.h"
#include "race/HealthBarController.h"
#include "race/HighwayBattleMatchController.h"
#include "race/HighwayBattleSessionController.h"
#include "race/OpponentDistanceFeeder.h"
#include "race/RaceResultController.h"
#include "race/ShutterController.h"
#include "race/Spawner.h"
#include "race/WaypointIndicatorHolder.h"
#include "scenes/CarResources.h"
#include "scenes/RaceRoadSetup.h"

namespace sr {

namespace {
// Turns a spawn pose of the road into a named scene object, since the session takes spawn points
// as transforms.
Transform& SpawnPoint(Scene& scene, const char* name, const BuiltRoad::SpawnPoint& at) {
    GameObject& point = scene.CreateGameObject(name);
    point.transform().SetPositionAndRotation(at.position, at.rotation);
    return point.transform();
}
}  // namespace

void HighwayBattleScene::Build(Scene& scene, const BuiltRoad& road, const HighwayBattleSceneAssets& assets) {
    // Checked before anything is created, so without a physics world the scene stays empty apart
    // from what it already held.
    if (PhysicsWorld::Find(scene.engine()) == nullptr) {
        Log::Error("HighwayBattleScene: the engine has no physics world; the battle cannot run");
        return;
    }

    // The inputs are a subset of the battle's assets; what is left out, such as matchmaking and
    // rewards, is handed to the session and results below.
    RaceRoadSetup::Inputs inputs;
    inputs.playerCarList = assets.playerCarList;
    inputs.carResources = assets.carResources;
    inputs.pathControllerAiSettings = assets.pathControllerAiSettings;
    inputs.botHandlingModeSettings = assets.botHandlingModeSettings;
    inputs.trafficDensity = assets.trafficDensity;
    const RaceRoadSetup setup = RaceRoadSetup::Build(scene, road, inputs);
    auto& trafficRoad = *setup.road;
    auto& barriers = *setup.barriers;
    auto& navigation = *setup.navigation;
    auto& obstacleBoxes = *setup.obstacleBoxes;
    auto& traffic = *setup.traffic;
    Transform& playerSpawn = *setup.playerSpawn;
    // The setup supplies the player's spawn point but not the bot's, so that one is made here from
    // the road.
    Transform& botSpawn = SpawnPoint(scene, "BotSpawnPoint", trafficRoad.road().botSpawn);
    auto& spawner = *setup.spawner;

    // The overlay's logic: score readout, clock and bars, countdown, opponent marker.
    GameObject& overlay = scene.CreateGameObject("RaceOverlay");
    auto& eventsDisplay = overlay.AddComponent<GameplayEventsDisplay>();
    GameObject& bar = scene.CreateGameObject("HealthBar", &overlay);
    auto& healthBar = overlay.AddComponent<HealthBarController>();
    // The bar is a child object while its controller sits on the overlay, so hiding the bar does
    // not switch off the controller that has to show it again.
    healthBar.holder = &bar;
    auto& countdown = overlay.AddComponent<CountdownController>();
    auto& marker = scene.CreateGameObject("OpponentMarker", &overlay).AddComponent<WaypointIndicatorHolder>();
    auto& distanceFeeder = overlay.AddComponent<OpponentDistanceFeeder>();

    // `HighwayBattlePresentation` finds this object by its name and reads the session, match and
    // result controllers from it, so these three must stay here under `kSessionObject`.
    GameObject& sessionObject = scene.CreateGameObject(kSessionObject);
    auto& results = sessionObject.AddComponent<RaceResultController>();
    results.rewards = assets.rewards;
    results.recordUserFlow = assets.rewards.recordUserFlow;
    results.anyRaceStarted = assets.rewards.anyRaceStarted;
    results.playerCarList = assets.playerCarList;
    results.winrateDifficultyManager = assets.winrateDifficultyManager;
    results.matchMaker = assets.matchMaker;
    results.meetupManager = assets.meetupManager;
    // The override and the tournament flag are also given to the session below. Both must get the
    // same values, or the results would be worked out for another kind of opponent than the one
    // raced.
    results.opponentOverride = assets.opponentOverride;
    results.isTournament = assets.tournamentActive;
    results.PreRaceSceneName = road.definition.PreBattleSceneName;
    results.tournamentManager = assets.tournamentManager;
    auto& drivingEvents = sessionObject.AddComponent<DrivingEventsManager>();
    drivingEvents.winrateDifficultyManager = assets.winrateDifficultyManager;
    auto& match = sessionObject.AddComponent<HighwayBattleMatchController>();
    match.BotAiConfig = assets.botAiConfig;
    match.sceneNavigationPointsController = &navigation;
    match.healthBar = &healthBar;
    match.resultController = &results;
    match.drivingEventsManager = &drivingEvents;
    // Linked here and not where the feeder is made, because the match controller did not exist
    // yet.
    distanceFeeder.battleMatchController = &match;
    auto& balancing = sessionObject.AddComponent<AiPerformanceController>();
    balancing.BotAiConfig = assets.botAiConfig;
    balancing.battleController = &match;
    balancing.winrateDifficultyManager = assets.winrateDifficultyManager;

    // The race-initialized channel opens the screen shutter, which starts the countdown.
    auto& shutter = overlay.AddComponent<ShutterController>();
    shutter.countdownController = &countdown;
    // Without the event no listener is made, and nothing set up in this function opens the
    // shutter.
    if (assets.raceInitialized != nullptr) {
        auto& listener = overlay.AddComponent<ArchitectureTools::Events::VoidListener>();
        // The response is optional and starts empty, so it has to be created before a listener can
        // be added to it.
        listener.eventResponse.emplace();
        listener.eventResponse->AddListener([&shutter] { shutter.OnShutterOpen(); });
        // Subscribes last, when the response is in place, so an event cannot arrive at a listener
        // that has nothing to call.
        listener.SetGameEvent(assets.raceInitialized);
    }

    auto& session = sessionObject.AddComponent<HighwayBattleSessionController>();
    // The same event the shutter's listener is on; with another one the shutter would miss the
    // session's signal and the countdown would not start.
    session.RaceInitialized = assets.raceInitialized;
    session.playerSpawnPoint = &playerSpawn;
    session.botSpawnPoint = &botSpawn;
    session.playerCarList = assets.playerCarList;
    session.spawner = &spawner;
    session.tournamentActive = assets.tournamentActive;
    session.matchMaker = assets.matchMaker;
    session.meetupManager = assets.meetupManager;
    session.trafficComponent = &traffic;
    // The match controller holds this same navigation object, so both work from one set of points.
    session.sceneNavigationPointsController = &navigation;
    session.roadBarriers = &barriers;
    session.obstacleBoxes = &obstacleBoxes;
    session.drivingEventsManager = &drivingEvents;
    session.gameplayEventsDisplay = &eventsDisplay;
    // The match, its balancing and the driving events are passed as the very objects linked to
    // each other above, so the session drives one connected group.
    session.matchController = &match;
    session.aiPerformanceController = &balancing;
    session.waypointIndicator = &marker;
    session.playerSelfDrives = assets.playerSelfDrives;
    session.opponentOverride = assets.opponentOverride;
}

}  // namespace sr
