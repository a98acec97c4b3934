/*
 * Passes the current car's rating to a display, building a new setup state on each call so that
 * edits to the record count. If no state is found, the display stays as it was.
 */
#include "car/PerformanceRatingDisplayDataInjector.h"

#include "car/PerformanceRatingDisplayController.h"
#include "car/PlayerCarList.h"

namespace sr {

void PerformanceRatingDisplayDataInjector::OnEnable() {
    if (updateOnEnable) UpdateInfo();
}

void PerformanceRatingDisplayDataInjector::UpdateInfo() {
    if (playerCarList == nullptr || displayController == nullptr) return;
    const std::optional<CarSetupState> state =
        playerCarList->GetCarSetupStateById(playerCarList->CurrentCarID());
    if (state) displayController->UpdatePerformanceRating(state->PerformanceRating);
}

}  // namespace sr
