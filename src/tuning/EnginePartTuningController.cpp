/*
 * Prices the engine's stages and fills its spec displays, pairing each figure of the car's live
 * state with the same figure from the part's local copy. A display that is null is skipped.
 */
#include "tuning/EnginePartTuningController.h"

#include <spdlog/fmt/fmt.h>

#include "tuning/PerformanceSpecDisplayController.h"

namespace sr {

int EnginePartTuningController::CashPrice(int stage, int carPrice) const {
    return PriceFromMultipliers(StagePriceMults, stage, carPrice);
}

void EnginePartTuningController::UpdateSpecDisplays() {
    const CarSetupState* live = LiveState();
    // A comparison needs both states; if either is absent, the displays keep what they last
    // showed.
    if (live == nullptr || !CarSetupStateLocalCopy) return;
    const CarSetupState& next = *CarSetupStateLocalCopy;
    if (PeakTorque != nullptr) PeakTorque->Show("Torque", fmt::format("{}NM", live->Torque), fmt::format("{}NM", next.Torque));
    if (PeakPower != nullptr) PeakPower->Show("Power", fmt::format("{}HP", live->PeakPower), fmt::format("{}HP", next.PeakPower));
    if (RPMLimit != nullptr) RPMLimit->Show("RPM", fmt::format("{}", live->EngineLimitRPM), fmt::format("{}", next.EngineLimitRPM));
}

}  // namespace sr
