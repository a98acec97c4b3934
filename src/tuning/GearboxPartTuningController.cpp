/*
 * Prices the gearbox's stages and shows shift time and top speed, each as a pair taken from the
 * live state and the part's local copy. Both values of a pair go through the same formatting, so
 * they can be compared directly.
 */
#include "tuning/GearboxPartTuningController.h"

#include <spdlog/fmt/fmt.h>

#include "platform/vehicle/VehicleSettings.h"
#include "tuning/PerformanceSpecDisplayController.h"
#include "ui/DashboardDisplay.h"

namespace sr {

int GearboxPartTuningController::CashPrice(int stage, int carPrice) const {
    return PriceFromMultipliers(StagePriceMults, stage, carPrice);
}

std::string GearboxPartTuningController::ShiftTimeText(int gearShiftingDelay) {
    // The cast has to come before the division: as integers, 35 / 100 would be 0, not 0.35.
    return fmt::format("{:.2f} s", static_cast<float>(gearShiftingDelay) / 100.0f);
}

void GearboxPartTuningController::UpdateSpecDisplays() {
    const CarSetupState* live = LiveState();
    if (live == nullptr || !CarSetupStateLocalCopy) return;
    const CarSetupState& next = *CarSetupStateLocalCopy;
    if (ShiftTime != nullptr)
        ShiftTime->Show("Shift Time", ShiftTimeText(live->GearShiftingDelay), ShiftTimeText(next.GearShiftingDelay));
    // In the player's unit, converted as the race HUD converts it; the unit goes in the caption,
    // where it has room.
    if (MaxSpeed != nullptr) {
        // Read once per refresh and used for the caption and both numbers, so the unit named
        // always matches the values.
        const bool mph = VehicleSettings::Instance().useMPH;
        const auto shown = [mph](int kmh) {
            return fmt::format("{}", DashboardDisplay::ShownSpeed(static_cast<float>(kmh), mph));
        };
        MaxSpeed->Show(mph ? "Max mph" : "Max km/h", shown(live->SpeedLimit), shown(next.SpeedLimit));
    }
}

}  // namespace sr
