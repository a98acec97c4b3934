/*
 * Ties a slider holding hundredths to a vehicle sensitivity and its stored preference. Enabling
 * loads the stored value into the slider without applying it to the vehicle; valChanged goes the
 * other way, from slider to vehicle, store and label.
 */
#include "ui/SensitivitySlider.h"

#include <spdlog/fmt/fmt.h>

#include "platform/core/GameObject.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/InputSettingsManager.h"

namespace sr {

VehicleSettings& SensitivitySlider::Vehicle() const {
    return vehicle != nullptr ? *vehicle : VehicleSettings::Instance();
}

void SensitivitySlider::OnEnable() {
    if (thisSlider == nullptr) thisSlider = GetComponent<Slider>();
    // Must come before the range and default calls, whose overrides may read inputSettingsManager
    // unchecked.
    if (thisSlider == nullptr || inputSettingsManager == nullptr) return;
    thisSlider->minValue = static_cast<float>(MinValue());
    thisSlider->maxValue = static_cast<float>(MaxValue());
    const int stored = store != nullptr ? store->GetInt(Key(), DefaultValue()) : DefaultValue();
    // Opening the menu shows the stored value; only a move of the slider writes.
    thisSlider->SetValueWithoutNotify(static_cast<float>(stored));
    valueV = thisSlider->value();
    ShowValue(valueV);
}

void SensitivitySlider::valChanged() {
    if (thisSlider == nullptr) return;
    valueV = thisSlider->value();
    // A slider at 137.6 applies 1.376 and shows "1.38", but stores 137, so the next opening starts
    // from 1.37.
    Apply(Vehicle(), valueV / 100.0f);
    if (store != nullptr) store->SetInt(Key(), static_cast<int>(valueV));
    ShowValue(valueV);
}

void SensitivitySlider::ShowValue(float value) {
    if (valueText != nullptr) valueText->text = fmt::format("{:.2f}", value / 100.0f);
}

}  // namespace sr
