/*
 * Swaps two sets of interior objects by activating one and deactivating the other, and keeps the
 * car controller pointed at the wheel on show. Both public calls go through one routine, so
 * repeating a call just sets the same state again.
 */
#include "vehicle/InteriorSwitcher.h"

#include "platform/core/Log.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {
void SetShown(GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}
}  // namespace

void InteriorSwitcher::Show(bool high) {
    SetShown(LowInterior, !high);
    SetShown(LowSteeringWheel, !high);
    SetShown(LowWindows, !high);
    SetShown(HighInterior, high);
    SetShown(HighSteeringWheel, high);
    SetShown(HighWindows, high);
    if (carController == nullptr) carController = GetComponent<VDK_CarControllerV3>();
    GameObject* wheel = high ? HighSteeringWheel : LowSteeringWheel;
    // The controller keeps its previous wheel when the chosen one is not assigned.
    if (carController != nullptr && wheel != nullptr) carController->SteeringWheel = &wheel->transform();
    isLowInterior = !high;
}

void InteriorSwitcher::ActivateHighInterior() {
    Log::Info("ActivateHighInterior");
    Show(true);
}

void InteriorSwitcher::ActivateLowInterior() {
    Log::Info("ActivateLowInterior");
    Show(false);
}

}  // namespace sr
