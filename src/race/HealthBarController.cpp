/*
 * Tracks whether a display holder is shown and stores the latest race figures; it starts hidden,
 * and Start hides it again unless it was activated in between.
 */
#include "race/HealthBarController.h"

namespace sr {

void HealthBarController::Awake() { DisplaySetActive(false); }

void HealthBarController::Start() {
    if (!isDisplayActive) DisplaySetActive(false);
}

void HealthBarController::DisplaySetActive(bool active) {
    isDisplayActive = active;
    if (holder != nullptr) holder->SetActive(active);
}

void HealthBarController::UpdateInfo(float timeLeft, float playerHP, float opponentHP) {
    // The cast drops the fraction, so 59.9 becomes 59.
    TimeLeftText = static_cast<int>(timeLeft);
    PlayerHP = playerHP;
    OpponentHP = opponentHP;
}

}  // namespace sr
