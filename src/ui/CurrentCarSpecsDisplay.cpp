/*
 * Fills a card's labels from two sources: the car list gives the name, the player's list the setup
 * figures. Either may have no entry for the current car: without specs the id stands in for the
 * name, and without a setup the figures become dashes.
 */
#include "ui/CurrentCarSpecsDisplay.h"

#include <optional>
#include <string>
#include <utility>

#include "car/CarList.h"
#include "car/CarSetupState.h"
#include "car/PlayerCarList.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSettings.h"

namespace sr {

namespace {
constexpr float kKmPerMile = 1.609f;

void Show(Text* label, std::string text) {
    // Compared first, so a refresh with the same figures leaves the label untouched.
    if (label != nullptr && label->text != text) label->text = std::move(text);
}
}  // namespace

void CurrentCarSpecsDisplay::Refresh() {
    if (playerCarList == nullptr) return;
    const std::string& id = playerCarList->CurrentCarID();
    const CarSpecs* specs = carList != nullptr ? carList->FindCarSpecs(id) : nullptr;
    Show(nameText, specs != nullptr ? specs->DisplayName : id);
    const std::optional<CarSetupState> state = playerCarList->GetCarSetupStateById(id);
    if (!state) {
        Show(powerText, "-");
        Show(speedText, "-");
        Show(weightText, "-");
        return;
    }
    const bool mph = useMph != nullptr ? *useMph : VehicleSettings::Instance().useMPH;
    Show(powerText, std::to_string(state->PeakPower) + " hp");
    // The miles are cut, not rounded: 204 / 1.609 = 126.79 shows as 126.
    Show(speedText, mph ? std::to_string(static_cast<int>(static_cast<float>(state->SpeedLimit) / kKmPerMile)) + " mph"
                        : std::to_string(state->SpeedLimit) + " km/h");
    Show(weightText, std::to_string(state->Weight) + " kg");
}

}  // namespace sr
