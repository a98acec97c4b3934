/*
 * Prices the weight stages through the shared multiplier helper and shows the live car's weight
 * beside that of the local setup copy.
 */
#include "tuning/WeightReductionPartTuningController.h"

#include <spdlog/fmt/fmt.h>

#include "tuning/PerformanceSpecDisplayController.h"

namespace sr {

int WeightReductionPartTuningController::CashPrice(int stage, int carPrice) const {
    return PriceFromMultipliers(StagePriceMults, stage, carPrice);
}

void WeightReductionPartTuningController::UpdateSpecDisplays() {
    const CarSetupState* live = LiveState();
    // The copy may be empty, so it is checked before being dereferenced below.
    if (live == nullptr || !CarSetupStateLocalCopy) return;
    const CarSetupState& next = *CarSetupStateLocalCopy;
    if (Weight != nullptr) Weight->Show("Weight", fmt::format("{} KG", live->Weight), fmt::format("{} KG", next.Weight));
}

}  // namespace sr
