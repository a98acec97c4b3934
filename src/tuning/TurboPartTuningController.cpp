/*
 * Prices the turbo stages through the shared multiplier helper and compares the live car's power
 * and torque with those of the local setup copy.
 */
#include "tuning/TurboPartTuningController.h"

#include <spdlog/fmt/fmt.h>

#include "tuning/PerformanceSpecDisplayController.h"

namespace sr {

int TurboPartTuningController::CashPrice(int stage, int carPrice) const {
    return PriceFromMultipliers(StagePriceMults, stage, carPrice);
}

void TurboPartTuningController::UpdateSpecDisplays() {
    const CarSetupState* live = LiveState();
    // Both setups are needed for a comparison; without either one the rows keep their last text.
    if (live == nullptr || !CarSetupStateLocalCopy) return;
    const CarSetupState& next = *CarSetupStateLocalCopy;
    if (PeakPower != nullptr) PeakPower->Show("Power", fmt::format("{}hp", live->PeakPower), fmt::format("{}hp", next.PeakPower));
    if (PeakTorque != nullptr) PeakTorque->Show("Torque", fmt::format("{}nm", live->Torque), fmt::format("{}nm", next.Torque));
}

}  // namespace sr
