#include "ui/TopMenuController.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace sr {
namespace {

void Show(GameObject* object, bool shown) {
    if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

void TopMenuController::Set(bool back, bool settings, bool stats) {
    Show(BackButton, back);
    Show(SettingsButton, settings);
    if (PlayerStats != nullptr) {
        PlayerStats->alpha = stats ? 1.0f : 0.0f;
        PlayerStats->interactable = stats;
        PlayerStats->blocksRaycasts = stats;
    }
    if (onLayoutChanged) onLayoutChanged();
}

void TopMenuController::ShowCarInfo(bool shown) {
    if (shown && refreshResearchPoints) refreshResearchPoints();
    Show(ResearchPoints, shown);
    Show(PrDisplay, shown);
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
