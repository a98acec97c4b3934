/*
 * Supplies the limits, default and target field that the base slider asks for.
 */
#include "ui/SteerSensitivitySlider.h"

#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/InputSettingsManager.h"

namespace sr {

// No null check in these three getters: the base calls them only after testing
// inputSettingsManager.
int SteerSensitivitySlider::MinValue() const { return inputSettingsManager->MinSteerSens; }
int SteerSensitivitySlider::MaxValue() const { return inputSettingsManager->MaxSteerSens; }
int SteerSensitivitySlider::DefaultValue() const { return inputSettingsManager->DefaultSteerSens; }

void SteerSensitivitySlider::Apply(VehicleSettings& settings, float sensitivity) const {
    settings.steeringSensitivity = sensitivity;
}

}  // namespace sr
