/*
 * Copies state that the shop object already holds into the panel's widgets. Nothing is cached
 * here, so the shop must have set its car's specs and setup before `UpdateCarInfo` runs.
 */
#include "garage/CarInfoController.h"

#include "car/CarSpecs.h"
#include "car/PerformanceRatingDisplayController.h"
#include "garage/Cars.h"
#include "platform/ui/Text.h"
#include "ui/CarInfoDisplay.h"

namespace sr {

void CarInfoController::OnEnable() { UpdateCarInfo(); }

void CarInfoController::UpdateCarInfo() {
    if (carsObject == nullptr || carsObject->CurrentCarSpecs == nullptr || !carsObject->CurrentCarSetupState)
        return;
    const CarSetupState& shown = *carsObject->CurrentCarSetupState;
    if (carName != nullptr) carName->text = carsObject->CurrentCarSpecs->DisplayName;
    if (performanceRatingDisplayController != nullptr)
        performanceRatingDisplayController->UpdatePerformanceRating(shown.PerformanceRating);
    if (carInfoDisplay == nullptr) return;
    // Without a setup for the player's current car there is nothing to compare with, and the
    // earlier comparison stays.
    if (const std::optional<CarSetupState> current = carsObject->GetActivePlayerCar())
        carInfoDisplay->UpdateDisplays(shown, *current, false);
}

}  // namespace sr
