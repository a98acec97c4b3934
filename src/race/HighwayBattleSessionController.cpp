/*
 * Sets up a battle scene and walks it through its timed steps. Start calls InitializeRace, which
 * spawns the player, then the opponent, and passes both cars to the AI, traffic, match and scoring
 * objects. Two routines then wait side by side: one reveals the bot and raises RaceInitialized,
 * the other calls StartMatch. The later steps use the car and path controller pointers filled in
 * while spawning, so a failed spawn sets initializationFailed and neither routine is started.
 */
#include "race/HighwayBattleSessionController.h"

#include "ai/AStarPathController.h"
#include "ai/AiPerformanceController.h"
#include "ai/ObstacleBoxSnapshot.h"
#include "ai/SceneNavigationPointsController.h"
#include "events/VoidEvent.h"
#include "freedrive/CloseCallController.h"
#include "freedrive/DrivingEventsManager.h"
#include "freedrive/GameplayEventsDisplay.h"
#include "matchmaking/MatchMaker.h"
#include "matchmaking/MeetupManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/vehicle/DashboardInputs.h"
#include "race/PlayerDashboard.h"
#include "platform/vehicle/RaceCamera.h"
#include "race/HighwayBattleMatchController.h"
#include "race/Spawner.h"
#include "race/WaypointIndicatorHolder.h"
#include "vehicle/MobileInputControls.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {
constexpr const char* kPlayerTag = "Player";
constexpr const char* kBotTag = "Bot";
}  // namespace

void HighwayBattleSessionController::Start() {
    // Puts game time at normal speed before the timed steps begin, whatever scale was in force.
    engine().time().SetTimeScale(1.0f);
    if (gameplayEventsDisplay == nullptr)
        gameplayEventsDisplay = scene().FindObjectOfType<GameplayEventsDisplay>();
    InitializeRace();
    // The first routine uses botCar without a test, so it must not start after a failed spawn.
    if (initializationFailed) return;
    // Both waits count from here, so the match starts 6 s in, not 2 + 6 = 8 s.
    StartRoutine(RaceInitializedAfterDelay(), "RaceInitialized");
    StartRoutine(StartMatchAfterDelay(), "StartMatch");
}

Routine HighwayBattleSessionController::RaceInitializedAfterDelay() {
    co_await WaitSeconds(kRaceInitializedAt);
    // Undoes the see-through visuals that InitializeRace gave the bot.
    botCar->SetVisualsLayer(PhysicsLayers::kCars);
    if (RaceInitialized != nullptr) RaceInitialized->Raise();
    if (trafficComponent != nullptr) trafficComponent->ResetTrafficDensity(kTrafficDensityDelay);
}

Routine HighwayBattleSessionController::StartMatchAfterDelay() {
    co_await WaitSeconds(kMatchStartsAt);
    StartMatch();
}

bool HighwayBattleSessionController::SpawnPlayer() {
    if (spawner == nullptr || playerSpawnPoint == nullptr) return false;
    playersCar = spawner->SpawnPlayersCar(*playerSpawnPoint, kSpawnSpeed);
    if (playersCar == nullptr) return false;
    playersCar->SetCollidersLayer(PhysicsLayers::kCars);
    playersCar->gameObject().SetTag(kPlayerTag);
    // The spawned car must carry an AStarPathController, as the lines below write straight into
    // it.
    playerPathController = playersCar->GetComponent<AStarPathController>();
    playerPathController->isOnAiLayer = false;
    playerPathController->sceneNavigationPointsController = sceneNavigationPointsController;
    playerPathController->roadBarriers = roadBarriers;
    playerPathController->obstacleBoxes = obstacleBoxes;
    if (obstacleBoxes != nullptr) obstacleBoxes->AddCar(playersCar->gameObject());
    // Enabled last, once the navigation points, barriers and obstacles it works with are in place.
    playerPathController->SetEnabled(true);
    return true;
}

bool HighwayBattleSessionController::SpawnOpponent() {
    if (spawner == nullptr || botSpawnPoint == nullptr) return false;
    // The opponent comes from the caller's override first, then from the matchmaker in a
    // tournament, otherwise from the meetup manager. A missing manager leaves the set-up null,
    // which ends in the error below.
    const CarSetupState* setup = opponentOverride;
    if (setup != nullptr) {
        // chosen by the caller
    } else if (tournamentActive) {
        setup = matchMaker != nullptr ? matchMaker->GetNewOpponent() : nullptr;
    } else {
        setup = meetupManager != nullptr ? meetupManager->GetSetupStateAtIndex(-1) : nullptr;
    }
    if (setup == nullptr) {
        Log::Error("HighwayBattleSessionController: there is no opponent to race");
        return false;
    }
    botCar = spawner->SpawnBotCar(*setup, *botSpawnPoint, kSpawnSpeed);
    if (botCar == nullptr) return false;
    botCar->SetCollidersLayer(PhysicsLayers::kSeeThroughCarVisuals);
    botCar->gameObject().SetTag(kBotTag);
    botPathController = botCar->GetComponent<AStarPathController>();
    botPathController->sceneNavigationPointsController = sceneNavigationPointsController;
    botPathController->roadBarriers = roadBarriers;
    botPathController->obstacleBoxes = obstacleBoxes;
    // The same snapshot already holds the player's car, so with this call it has both.
    if (obstacleBoxes != nullptr) obstacleBoxes->AddCar(botCar->gameObject());
    botPathController->isOnAiLayer = true;
    botPathController->SetEnabled(true);
    // The indicator's field is called playerCar, but here it receives the bot's transform.
    if (waypointIndicator != nullptr) waypointIndicator->playerCar = &botCar->transform();
    return true;
}

void HighwayBattleSessionController::InitializeRace() {
    // The opponent is not tried when the player's spawn fails. When only the opponent fails, the
    // player's car stays in the scene.
    if (!SpawnPlayer() || !SpawnOpponent()) {
        initializationFailed = true;
        Log::Error("HighwayBattleSessionController: the battle cannot start without both cars");
        return;
    }
    // The ratings follow the same order of sources as the opponent and stay 0 when there is no
    // manager to ask. A tournament without a matchmaker or an override does not get this far,
    // because SpawnOpponent has already failed.
    int playerPR = 0, opponentPR = 0;
    if (opponentOverride != nullptr) {
        playerPR = meetupManager != nullptr ? meetupManager->GetPlayersPR() : 0;
        opponentPR = opponentOverride->PerformanceRating;
    } else if (tournamentActive && matchMaker != nullptr) {
        playerPR = matchMaker->GetPlayersPR();
        opponentPR = matchMaker->GetOpponentsPR();
    } else if (meetupManager != nullptr) {
        playerPR = meetupManager->GetPlayersPR();
        opponentPR = meetupManager->GetOpponentsPR();
    }
    if (aiPerformanceController != nullptr) {
        // Set ahead of Initialize, so the mode is already known when the cars and ratings arrive.
        aiPerformanceController->tournamentActive = tournamentActive;
        aiPerformanceController->Initialize(*playersCar, *botCar, *playerPathController, *botPathController,
                                            static_cast<float>(playerPR), static_cast<float>(opponentPR));
        // Holds the cars to the cruise until StartMatch switches on the dynamic performance.
        aiPerformanceController->SetIdleAi(kIdleSpeed);
    }
    BindPlayerViews();
    if (trafficComponent != nullptr && playerSpawnPoint != nullptr) {
        // The cast drops the fraction of the bot's top speed: 250.9 is passed as 250.
        trafficComponent->StartTraffic(playersCar->transform(), *playerSpawnPoint,
                                       static_cast<int>(botCar->maxSpeed));
    }
    // Gives the match its cars well before StartMatch, so leader and gap are followed during the
    // run-up while the clock stands still.
    if (matchController != nullptr) matchController->Initialize(playersCar->transform(), botCar->transform());
    if (drivingEventsManager != nullptr) {
        drivingEventsManager->Initialize(gameplayEventsDisplay,
                                         playersCar->GetComponent<CloseCallController>());
    }
    // The bot stays see-through until RaceInitializedAfterDelay moves its visuals back to the car
    // layer.
    botCar->enableCarTransparent = true;
    botCar->SetVisualsLayer(PhysicsLayers::kSeeThroughCarVisuals);
}

void HighwayBattleSessionController::BindPlayerViews() {
    if (camera != nullptr) camera->SetFollowedCar(&playersCar->gameObject());
    if (dashboardInputs != nullptr) BindPlayerDashboard(*dashboardInputs, *playersCar);
    if (mobileInput != nullptr) mobileInput->BindCar(playersCar);
    // The second camera is optional twice over: it may be unset, or present but switched off, and
    // is then left alone.
    if (aiCam != nullptr && aiCam->isActiveAndEnabled()) aiCam->SetFollowedCar(&botCar->gameObject());
}

void HighwayBattleSessionController::StartMatch() {
    if (matchController != nullptr) matchController->StartMatch();
    if (aiPerformanceController != nullptr) aiPerformanceController->dynamicAiPerformance = true;
    // This method is public and may be called with no player spawned; the match and AI steps above
    // still run then.
    if (playerPathController == nullptr) return;
    if (playerSelfDrives) {
        // Driving itself for the player, the car is no longer held to the cruise.
        playerPathController->performanceMult = -1.0f;
    } else {
        // From here the path controller stops driving and the player has the car.
        playerPathController->SetAiActive(false);
    }
}

}  // namespace sr
