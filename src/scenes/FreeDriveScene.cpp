/*
 * Assembles the logic of a free drive. The road setup yields the spawner, spawn point, traffic and
 * barriers; an overlay object gets the event display, countdown and shutter; the session object
 * gets the results, scoring, match and session components. Build links them by pointer: the
 * session to the match, the match to the results and the scoring, and the results to the shutter.
 * The long-lived assets are referred to, not owned, so they must outlast the scene.
 */
#include "scenes/FreeDriveScene.h"

#include "ads/TestDriveManager.h"
#include "events/VoidEvent.h"
#include "events/VoidListener.h"
#include "freedrive/DrivingEventsManager.h"
#include "freedrive/GameplayEventsDisplay.h"
#include "freedrive/TrafficDensityConfigManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "race/CountdownController.h"
#include "race/FreeDriveMatchController.h"
#include "race/FreeDriveSessionController.h"
#include "race/FreestyleResultController.h"
#include "race/ShutterController.h"
#include "race/Spawner.h"
#include "scenes/RaceRoadSetup.h"

namespace sr {

void FreeDriveScene::Build(Scene& scene, const BuiltRoad& road, const FreeDriveSceneAssets& assets) {
    // Tested before anything is created, so a failure leaves the scene as it was.
    if (PhysicsWorld::Find(scene.engine()) == nullptr) {
        Log::Error("FreeDriveScene: the engine has no physics world; the free drive cannot run");
        return;
    }
    RaceRoadSetup::Inputs inputs;
    inputs.playerCarList = assets.playerCarList;
    inputs.carResources = assets.carResources;
    inputs.pathControllerAiSettings = assets.pathControllerAiSettings;
    inputs.botHandlingModeSettings = assets.botHandlingModeSettings;
    inputs.trafficDensity = assets.trafficDensity;
    inputs.freeRide = true;
    const RaceRoadSetup setup = RaceRoadSetup::Build(scene, road, inputs);
    const TestDriveManager* testDrive = assets.testDriveManager;
    // Either source is enough: with the flag set and no manager this is true. The value is read
    // once here and copied to the results, so a test drive that ends later does not change it.
    const bool testDriveInProgress =
        assets.testDriveInProgress || (testDrive != nullptr && testDrive->IsTestDriveInProgreess());
    if (testDrive != nullptr && setup.spawner != nullptr) {
        // The test drive's car, read from the garage's records even when it is not bought.
        setup.spawner->testDriveCarId = [testDrive] {
            // Asked afresh at each call, unlike the flag copied above, so the manager must stay
            // alive as long as the spawner can call this.
            return testDrive->IsTestDriveInProgreess() ? testDrive->GetTestDriveCarId() : std::string();
        };
    }

    // The overlay's logic: points, distance, health and event lines, the countdown.
    GameObject& overlay = scene.CreateGameObject("RaceOverlay");
    auto& eventsDisplay = overlay.AddComponent<GameplayEventsDisplay>();
    auto& countdown = overlay.AddComponent<CountdownController>();

    GameObject& sessionObject = scene.CreateGameObject(kSessionObject);
    auto& results = sessionObject.AddComponent<FreestyleResultController>();
    results.playerCarList = assets.playerCarList;
    results.creditsData = assets.credits;
    results.store = assets.store;
    results.FreeDriveScoreXpMult = assets.FreeDriveScoreXpMult;
    results.milestoneCashReward = assets.milestoneCashReward;
    results.currentTrackMilestoneManager = assets.milestoneRing;
    results.addExperienceToCurrentCar = assets.addExperienceToCurrentCar;
    results.carTuningExperienceManager = assets.carTuningExperienceManager;
    results.testDriveInProgress = testDriveInProgress;
    results.recordUserFlow = assets.recordUserFlow;
    results.anyRaceStarted = assets.anyRaceStarted;
    // Calling an empty std::function throws, so the optional callback is subscribed only when it
    // is set.
    if (assets.reportReward) results.FreeDriveReward.Subscribe(assets.reportReward);
    // A first value: FreeDrivePresentation::Build replaces it with the HUD, and a run without that
    // step keeps the overlay.
    results.raceUI = &overlay;
    RaceAds::Connect(sessionObject, results, assets.ads);

    auto& drivingEvents = sessionObject.AddComponent<DrivingEventsManager>();
    drivingEvents.winrateDifficultyManager = assets.winrateDifficultyManager;
    drivingEvents.CloseCallScoreMult = assets.CloseCallScoreMult;
    drivingEvents.DistanceDrivenScoreMult = assets.DistanceDrivenScoreMult;
    auto& match = sessionObject.AddComponent<FreeDriveMatchController>();
    match.resultController = &results;
    match.drivingEventsManager = &drivingEvents;

    // The race-initialized channel opens the screen shutter, which starts the countdown.
    auto& shutter = overlay.AddComponent<ShutterController>();
    shutter.countdownController = &countdown;
    results.shutterController = &shutter;
    if (assets.raceInitialized != nullptr) {
        auto& listener = overlay.AddComponent<ArchitectureTools::Events::VoidListener>();
        // The response has to be created before a listener can be added to it, and the channel is
        // attached last, so that an event finds the response ready.
        listener.eventResponse.emplace();
        listener.eventResponse->AddListener([&shutter] { shutter.OnShutterOpen(); });
        listener.SetGameEvent(assets.raceInitialized);
    }

    // Goes last because it takes pointers to the parts made above. RaceInitialized is the same
    // channel the listener is attached to, so an event raised on it through the session opens the
    // shutter.
    auto& session = sessionObject.AddComponent<FreeDriveSessionController>();
    session.RaceInitialized = assets.raceInitialized;
    session.playerSpawnPoint = setup.playerSpawn;
    session.playerCarList = assets.playerCarList;
    session.spawner = setup.spawner;
    session.trafficComponent = setup.traffic;
    session.sceneNavigationPointsController = setup.navigation;
    session.roadBarriers = setup.barriers;
    session.obstacleBoxes = setup.obstacleBoxes;
    session.drivingEventsManager = &drivingEvents;
    session.gameplayEventsDisplay = &eventsDisplay;
    session.matchController = &match;
    session.playerSelfDrives = assets.playerSelfDrives;
}

}  // namespace sr
