/*
 * Keeps a drive's score, distance and health and pushes them to the overlay. Update does nothing
 * until Initialize has made the combo manager; from then on it ticks the combo, turns speed into
 * metres and metres into points, and lets the shown score run after the real one. StopScoring ends
 * this through one flag, which CollisionDamage and AddPoints check too.
 */
#include "freedrive/DrivingEventsManager.h"

#include <algorithm>
#include <cmath>

#include "freedrive/CloseCallComboManager.h"
#include "freedrive/CloseCallController.h"
#include "freedrive/GameplayEventsDisplay.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/core/Engine.h"

namespace sr {

DrivingEventsManager::DrivingEventsManager() = default;
DrivingEventsManager::~DrivingEventsManager() = default;

void DrivingEventsManager::Initialize(GameplayEventsDisplay* newEventsDisplay,
                                      CloseCallController* newCloseCallController) {
    eventsDisplay = newEventsDisplay;
    closeCallController = newCloseCallController;
    comboManager = std::make_unique<CloseCallComboManager>(*this, closeCallController, eventsDisplay,
                                                           CloseCallScoreMult);
    comboManager->timeSinceLastCollision = 2.0f;
    totalScore = 0.0f;
    scoringStopped_ = false;
    currentHP = kFullHealth;
    totalMetersDriven = 0.0f;
    // Read once here, so winrateDifficultyManager has to be set before this call; later changes to
    // its multiplier do not reach damageMult.
    damageMult = winrateDifficultyManager != nullptr ? winrateDifficultyManager->crashDamageMult : 1.0f;
    if (eventsDisplay != nullptr) eventsDisplay->SetHealthLeftText(currentHP);
}

int DrivingEventsManager::CollisionDamage(int damage) {
    // Health never goes below 0, so the crash is raised once and later hits do nothing.
    if (currentHP <= 0 || scoringStopped_) return 0;
    // The cast drops the fraction: a hit of 12 at a multiplier of 0.9 takes 10.
    const int applied = static_cast<int>(damageMult * static_cast<float>(damage));
    currentHP -= applied;
    if (currentHP <= 0) {
        // Set before the event goes out, so a listener reads 0 and a further hit raised from
        // inside it returns early.
        currentHP = 0;
        EndRaceByCrash.Invoke();
    }
    if (eventsDisplay != nullptr) eventsDisplay->SetHealthLeftText(currentHP);
    return applied;
}

void DrivingEventsManager::StopScoring() {
    if (scoringStopped_) return;
    scoringStopped_ = true;
    if (comboManager) comboManager->Stop();
    currentDisplayTotalScore = std::trunc(totalScore);
    if (eventsDisplay != nullptr) eventsDisplay->SetTotalPointsText(GetTotalScore());
}

void DrivingEventsManager::Update() {
    if (!comboManager || scoringStopped_) return;  // not initialized yet, or the race is over
    const float dt = engine().time().deltaTime();
    comboManager->Tick(dt);
    const float speed = closeCallController != nullptr ? closeCallController->currentCarSpeed : 0.0f;
    const float metres = dt * speed;
    totalMetersDriven += metres;
    totalScore += metres * DistanceDrivenScoreMult;
    if (eventsDisplay != nullptr) eventsDisplay->SetDistanceDrivenText(static_cast<int>(totalMetersDriven));
    RollPointsDisplay(dt);
}

void DrivingEventsManager::RollPointsDisplay(float dt) {
    if (currentDisplayTotalScore != totalScore) {
        // A quarter of the gap per frame, held between 1000 and 100000 points a second. At dt 0.02
        // the bounds are 20 and 2000, so a gap of 400 moves by 100 and a gap of 12 closes at once.
        const float step =
            std::clamp((totalScore - currentDisplayTotalScore) * 0.25f, 1000.0f * dt, 100000.0f * dt);
        const float gap = totalScore - currentDisplayTotalScore;
        currentDisplayTotalScore += std::fabs(gap) <= step ? gap : std::copysign(step, gap);
        currentDisplayTotalScore = std::trunc(currentDisplayTotalScore);
    }
    if (eventsDisplay != nullptr)
        eventsDisplay->SetTotalPointsText(static_cast<int>(currentDisplayTotalScore));
}

void DrivingEventsManager::Cleanup() {
    if (comboManager) comboManager->Cleanup();
}

void DrivingEventsManager::OnDestroy() { Cleanup(); }

}  // namespace sr
