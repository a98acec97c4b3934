/*
 * Turns two car setups into four comparison rows and hands each to its row display. UpdateDisplays
 * settles the speed unit, the row functions work out text, difference, worse flag and bars without
 * touching any state, and Show passes the result on. The colours travel separately: OnEnable gives
 * them to the displays, which later choose between them by the worse flag and isInverse.
 */
#include "ui/CarInfoDisplay.h"

#include "car/CarSetupState.h"
#include "platform/vehicle/VehicleSettings.h"
#include "ui/CarSpecDisplay.h"

namespace sr {
namespace {

constexpr float kKmPerMile = 1.609f;

/// Bars of the two values, the smaller car's first.
void Bars(CarInfoDisplay::Row& row, float currentFraction, float selectedFraction) {
    // The order follows the row's difference, not the fractions; a difference of 0 puts the
    // current car first.
    const bool currentFirst = row.delta <= 0;
    row.minBar = currentFirst ? currentFraction : selectedFraction;
    row.maxBar = currentFirst ? selectedFraction : currentFraction;
}

void Show(CarSpecDisplay* display, const CarInfoDisplay::Row& row, bool isInverse) {
    // A row without a display is skipped, so a panel may leave some out.
    if (display != nullptr)
        display->UpdateValues(isInverse, row.delta, row.worse, row.text, row.minBar, row.maxBar);
}

}  // namespace

CarInfoDisplay::Row CarInfoDisplay::SpeedRow(int current, int selected, bool mph) {
    Row row;
    if (mph) {
        const float c = static_cast<float>(current) / kKmPerMile;
        const float s = static_cast<float>(selected) / kKmPerMile;
        row.text = std::to_string(static_cast<int>(s)) + " mph";
        // Subtracted before the cut to whole miles, so it can differ from the gap between two
        // shown speeds: 204 against 220 km/h gives 126.79 - 136.73 = -9.94, kept as -9, beside the
        // text "136 mph".
        row.delta = static_cast<int>(c - s);
    } else {
        row.text = std::to_string(selected) + " kmh";
        row.delta = current - selected;
    }
    // Compared in km/h, so a gap of less than one mile per hour still sets the flag although delta
    // is cut to 0.
    row.worse = current - selected < 0;
    // 180 km/h is an empty bar and 400 a full one: 290 gives 110 / 220 = 0.5. Nothing is clamped
    // here, so speeds outside that range give fractions below 0 or above 1.
    Bars(row, (static_cast<float>(current) - 180.0f) / 220.0f, (static_cast<float>(selected) - 180.0f) / 220.0f);
    return row;
}

CarInfoDisplay::Row CarInfoDisplay::PowerRow(int current, int selected) {
    Row row;
    row.text = std::to_string(selected) + " hp";
    row.delta = current - selected;
    row.worse = row.delta < 0;
    Bars(row, static_cast<float>(current) / 1100.0f, static_cast<float>(selected) / 1100.0f);
    return row;
}

CarInfoDisplay::Row CarInfoDisplay::TorqueRow(int current, int selected) {
    Row row;
    row.text = std::to_string(selected) + " nm";
    row.delta = current - selected;
    row.worse = row.delta < 0;
    Bars(row, static_cast<float>(current) / 1100.0f, static_cast<float>(selected) / 1100.0f);
    return row;
}

CarInfoDisplay::Row CarInfoDisplay::WeightRow(int current, int selected) {
    Row row;
    row.text = std::to_string(selected) + " kg";
    row.delta = current - selected;
    row.worse = row.delta > 0;  // the current car is the heavier one
    // The bar runs from 500 to 2300 kg: 1400 gives 900 / 1800 = 0.5.
    Bars(row, (static_cast<float>(current) - 500.0f) / 1800.0f, (static_cast<float>(selected) - 500.0f) / 1800.0f);
    return row;
}

void CarInfoDisplay::OnEnable() {
    // The weight row's flag already says which car is worse, so every row keeps the same colours.
    for (CarSpecDisplay* row : {speedDisplay, powerDisplay, torqueDisplay, weightDisplay}) {
        if (row != nullptr) row->SetColors(negColor, posColor);
    }
}

void CarInfoDisplay::UpdateDisplays(const CarSetupState& selectedCarSetup, const CarSetupState& currentCarSetup,
                                    bool isInverse) {
    const bool mph = useMph != nullptr ? *useMph : VehicleSettings::Instance().useMPH;
    Show(speedDisplay, SpeedRow(currentCarSetup.SpeedLimit, selectedCarSetup.SpeedLimit, mph), isInverse);
    Show(powerDisplay, PowerRow(currentCarSetup.PeakPower, selectedCarSetup.PeakPower), isInverse);
    Show(torqueDisplay, TorqueRow(currentCarSetup.Torque, selectedCarSetup.Torque), isInverse);
    Show(weightDisplay, WeightRow(currentCarSetup.Weight, selectedCarSetup.Weight), isInverse);
}

}  // namespace sr
