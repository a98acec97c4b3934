#include "tuning/GearboxPartTuningController.h"

#include <spdlog/fmt/fmt.h>

#include "tuning/PerformanceSpecDisplayController.h"

namespace sr {

int GearboxPartTuningController::CashPrice(int stage, int carPrice) const {
    return PriceFromMultipliers(StagePriceMults, stage, carPrice);
}

std::string GearboxPartTuningController::ShiftTimeText(int gearShiftingDelay) {
    return fmt::format("{:.2f} s", static_cast<float>(gearShiftingDelay) / 100.0f);
}

void GearboxPartTuningController::UpdateSpecDisplays() {
    const CarSetupState* live = LiveState();
    if (live == nullptr || !CarSetupStateLocalCopy) return;
    const CarSetupState& next = *CarSetupStateLocalCopy;
    if (ShiftTime != nullptr)
        ShiftTime->Show("Shift Time", ShiftTimeText(live->GearShiftingDelay), ShiftTimeText(next.GearShiftingDelay));
    // Speeds are shown in km/h: the game has no miles-per-hour setting.
    if (MaxSpeed != nullptr)
        MaxSpeed->Show("Max Speed", fmt::format("{}", live->SpeedLimit), fmt::format("{}", next.SpeedLimit));
}

}  // namespace sr
