/*
 * Switches the top bar between fixed layouts. Each public method passes its row of flags to Set
 * and, except for the settings and switched-off layouts, then sets the car info through
 * ShowCarInfo.
 */
#include "ui/TopMenuController.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace sr {
void TopMenuController::Set(bool back, bool settings, bool stats) {
    SetActiveIfPresent(BackButton, back);
    SetActiveIfPresent(SettingsButton, settings);
    if (PlayerStats != nullptr) {
        PlayerStats->alpha = stats ? 1.0f : 0.0f;
        PlayerStats->interactable = stats;
        PlayerStats->blocksRaycasts = stats;
    }
    // Runs once the buttons and balances are switched, but before any ShowCarInfo call of the same
    // layout.
    if (onLayoutChanged) onLayoutChanged();
}

void TopMenuController::ShowCarInfo(bool shown) {
    // Refreshed while still hidden, so an old number does not appear first.
    if (shown && refreshResearchPoints) refreshResearchPoints();
    SetActiveIfPresent(ResearchPoints, shown);
    SetActiveIfPresent(PrDisplay, shown);
}

void TopMenuController::ActivateMainMenuSetup() {
    Set(false, true, true);
    ShowCarInfo(true);
}

void TopMenuController::ActivateSubMenuSetup() {
    Set(true, false, true);
    ShowCarInfo(true);
}

void TopMenuController::ActivateNoBackSetup() {
    Set(false, false, true);
    ShowCarInfo(true);
}

void TopMenuController::ActivateCarMenuSetup() {
    Set(true, false, true);
    ShowCarInfo(false);
}

void TopMenuController::ActivateSettingsSetup() { Set(true, false, false); }

void TopMenuController::DeactivateTopMenuSetup() { Set(false, false, false); }

}  // namespace sr
