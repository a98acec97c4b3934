/*
 * Prices the suspension stages and shows how the stance ranges would change. The price comes from
 * the header's base table scaled by the car's price. The display pairs the stage on the live
 * record with the stage in the local copy, both looked up in SuspensionTuningLimits.
 */
#include "tuning/SuspensionPartTuningController.h"

#include <spdlog/fmt/fmt.h>

#include "tuning/PerformanceSpecDisplayController.h"
#include "tuning/SuspensionTuningLimits.h"

namespace sr {

// A stage outside the table costs 0. The base price grows by its own amount for each 100000 of car
// price, and the cast drops the fraction: stage 2 on a car worth 50000 gives 1.5 * 2250 = 3375.
int SuspensionPartTuningController::CashPrice(int stage, int carPrice) const {
    if (stage < 0 || stage >= static_cast<int>(StagePriceBase.size())) return 0;
    const float factor = static_cast<float>(carPrice) / 100000.0f + 1.0f;
    return static_cast<int>(factor * StagePriceBase[static_cast<std::size_t>(stage)]);
}

std::string SuspensionPartTuningController::RangeText(int min, int max) { return fmt::format("{} - {}", min, max); }

void SuspensionPartTuningController::UpdateSpecDisplays() {
    const CarSetupState* live = LiveState();
    if (live == nullptr) return;
    const int now = StageIn(*live->carData);
    const int next = StageIn(CarDataLocalCopy);
    using L = SuspensionTuningLimits;
    // Index clamps to 0..3, so an unexpected stage number still reads a valid row. Going from
    // stage 0 to stage 1, the height row reads "0 - 2" and then "-2 - 2".
    const auto i = L::Index(now);
    const auto j = L::Index(next);
    if (Height != nullptr)
        Height->Show("Height", RangeText(L::minHeight[i], L::maxHeight[i]), RangeText(L::minHeight[j], L::maxHeight[j]));
    if (Camber != nullptr)
        Camber->Show("Camber", RangeText(L::minCamber[i], L::maxCamber[i]), RangeText(L::minCamber[j], L::maxCamber[j]));
    if (Offset != nullptr)
        Offset->Show("Offset", RangeText(L::minOffset[i], L::maxOffset[i]), RangeText(L::minOffset[j], L::maxOffset[j]));
}

}  // namespace sr
