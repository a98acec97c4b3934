/*
 * Prices the brake upgrade stages from the car's price and shows the live brake torque beside that
 * of the edited copy.
 */
#include "tuning/BrakesPartTuningController.h"

#include <spdlog/fmt/fmt.h>

#include "tuning/PerformanceSpecDisplayController.h"

namespace sr {

int BrakesPartTuningController::CashPrice(int stage, int carPrice) const {
    return PriceFromMultipliers(StagePriceMults, stage, carPrice);
}

void BrakesPartTuningController::UpdateSpecDisplays() {
    const CarSetupState* live = LiveState();
    // Comparing needs both the live setup and the local copy; without either, the display keeps
    // its content.
    if (live == nullptr || !CarSetupStateLocalCopy) return;
    const CarSetupState& next = *CarSetupStateLocalCopy;
    if (BrakePower != nullptr) BrakePower->Show("Brake Power", fmt::format("{}%", live->BrakeTorquePercents), fmt::format("{}%", next.BrakeTorquePercents));
}

}  // namespace sr
