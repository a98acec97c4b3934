/*
 * Builds one run in a fixed order, then lets two timed routines change it. The car comes first,
 * because the views, traffic, match and scoring are each given the car or a part of it; a null
 * spawner or spawn point counts as a failed spawn, and then none of them starts. The car's path
 * controller drives from the spawn on, until the hand-over routine switches its AI off.
 */
#include "race/FreeDriveSessionController.h"

#include "ai/AStarPathController.h"
#include "ai/ObstacleBoxSnapshot.h"
#include "events/VoidEvent.h"
#include "freedrive/CloseCallController.h"
#include "freedrive/DrivingEventsManager.h"
#include "freedrive/GameplayEventsDisplay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/vehicle/DashboardInputs.h"
#include "race/PlayerDashboard.h"
#include "platform/vehicle/RaceCamera.h"
#include "race/FreeDriveMatchController.h"
#include "race/Spawner.h"
#include "vehicle/MobileInputControls.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

void FreeDriveSessionController::Start() {
    // The time scale belongs to the engine, not to this component, so it is set together with the
    // flag to make the two agree at the start.
    engine().time().SetTimeScale(1.0f);
    IsSloMo = false;
    if (gameplayEventsDisplay == nullptr)
        gameplayEventsDisplay = scene().FindObjectOfType<GameplayEventsDisplay>();
    InitializeRace();
    // Without a car neither routine is launched, so RaceInitialized is not raised and no hand-over
    // is attempted.
    if (initializationFailed) return;
    StartRoutine(RaceInitializedAfterDelay(), "RaceInitialized");
    // Both waits start at the same moment, so the hand-over comes 4 s after the event (6 - 2), not
    // 6 s after it.
    StartRoutine(HandOverAfterDelay(), "HandOver");
}

bool FreeDriveSessionController::SpawnPlayer() {
    if (spawner == nullptr || playerSpawnPoint == nullptr) return false;
    playersCar = spawner->SpawnPlayersCar(*playerSpawnPoint, kSpawnSpeed);
    if (playersCar == nullptr) return false;
    playersCar->gameObject().SetTag("Player");
    playersCar->SetCollidersLayer(AiOnly ? PhysicsLayers::kSeeThroughCarVisuals : PhysicsLayers::kCars);
    playerPathController = playersCar->GetComponent<AStarPathController>();
    playerPathController->isOnAiLayer = AiOnly;
    playerPathController->sceneNavigationPointsController = sceneNavigationPointsController;
    playerPathController->roadBarriers = roadBarriers;
    playerPathController->obstacleBoxes = obstacleBoxes;
    if (obstacleBoxes != nullptr) obstacleBoxes->AddCar(playersCar->gameObject());
    // Enabled last, once the layer flag, navigation points, barriers and obstacle boxes are in
    // place for it to drive with.
    playerPathController->SetEnabled(true);
    return true;
}

void FreeDriveSessionController::InitializeRace() {
    if (!SpawnPlayer()) {
        initializationFailed = true;
        Log::Error("FreeDriveSessionController: the free drive cannot start without the player's car");
        return;
    }
    BindPlayerViews();
    if (trafficComponent != nullptr) {
        trafficComponent->StartTraffic(playersCar->transform(), *playerSpawnPoint,
                                       static_cast<int>(playersCar->maxSpeed));
    }
    if (matchController != nullptr) matchController->Initialize(playersCar->transform());
    if (drivingEventsManager != nullptr) {
        drivingEventsManager->Initialize(gameplayEventsDisplay, playersCar->GetComponent<CloseCallController>());
    }
}

void FreeDriveSessionController::BindPlayerViews() {
    if (camera != nullptr) camera->SetFollowedCar(&playersCar->gameObject());
    if (dashboardInputs != nullptr) BindPlayerDashboard(*dashboardInputs, *playersCar);
    if (mobileInput != nullptr) mobileInput->BindCar(playersCar);
}

Routine FreeDriveSessionController::RaceInitializedAfterDelay() {
    co_await WaitSeconds(kRaceInitializedAt);
    if (RaceInitialized != nullptr) RaceInitialized->Raise();
    if (trafficComponent != nullptr) trafficComponent->ResetTrafficDensity(kTrafficDensityDelay);
}

Routine FreeDriveSessionController::HandOverAfterDelay() {
    co_await WaitSeconds(kPlayerTakesOverAt);
    // Either flag leaves the AI at the wheel; they differ in SpawnPlayer, where only AiOnly moves
    // the car to the see-through layer.
    if (AiOnly || playerSelfDrives || playerPathController == nullptr) co_return;
    playerPathController->SetAiActive(false);
}

void FreeDriveSessionController::SwitchSloMo() {
    IsSloMo = !IsSloMo;
    // The scale is set outright, not multiplied, so repeated switching cannot drift away from the
    // two values.
    engine().time().SetTimeScale(IsSloMo ? SloMoTimeScale : 1.0f);
}

}  // namespace sr
