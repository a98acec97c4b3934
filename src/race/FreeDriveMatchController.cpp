/*
 * Ends a free drive through one method, End, reached from a crash event or from PlayerEndRace, and
 * hands score, health used and distance to the result controller. Initialize must run first,
 * because End ignores calls while no car is set.
 */
#include "race/FreeDriveMatchController.h"

#include "freedrive/DrivingEventsManager.h"
#include "platform/core/Log.h"
#include "race/FreestyleResultController.h"

namespace sr {

void FreeDriveMatchController::Initialize(Transform& player) {
    playerCar = &player;
    ended_ = false;
    endReason_ = "";
    // Drops the listener of an earlier run, so a repeated Initialize doesn't leave two.
    Unsubscribe();
    if (drivingEventsManager != nullptr)
        crashSubscription_ = drivingEventsManager->EndRaceByCrash.AddListener([this] { OnPlayerCrashedCar(); });
}

void FreeDriveMatchController::OnPlayerCrashedCar() { End(true, kWreckHpUsed); }

void FreeDriveMatchController::PlayerEndRace() {
    // With 70 health left the run reports 30 used; without an events manager it reports 0.
    const int hp = drivingEventsManager != nullptr ? drivingEventsManager->GetCurrentPlayerHP() : kWreckHpUsed;
    End(false, kWreckHpUsed - hp);
}

void FreeDriveMatchController::End(bool byCrash, int hpUsed) {
    if (!isRaceActive()) return;  // the run ends once
    // Set before EndRace is called, so a crash reported during that call is ignored.
    ended_ = true;
    endReason_ = byCrash ? "crash" : "stopped";
    const int score = drivingEventsManager != nullptr ? drivingEventsManager->GetTotalScore() : 0;
    const float km = drivingEventsManager != nullptr ? drivingEventsManager->GetCurrentDistanceDriven() : 0.0f;
    // The crash flag reaches the results as false, as the end action's does: a wreck is told by its health.
    if (resultController != nullptr) resultController->EndRace(false, score, hpUsed, km);
    else Log::Error("FreeDriveMatchController: the run ended with no result controller");
}

void FreeDriveMatchController::OnDisable() { Unsubscribe(); }

void FreeDriveMatchController::Unsubscribe() {
    if (crashSubscription_ != 0 && drivingEventsManager != nullptr)
        drivingEventsManager->EndRaceByCrash.RemoveListener(crashSubscription_);
    crashSubscription_ = 0;
}

}  // namespace sr
