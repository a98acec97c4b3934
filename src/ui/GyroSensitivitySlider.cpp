/*
 * Reads its limits and default from the input settings manager on each call, so
 * inputSettingsManager must be set first, and writes the sensitivity it is given unscaled.
 */
#include "ui/GyroSensitivitySlider.h"

#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/InputSettingsManager.h"

namespace sr {

int GyroSensitivitySlider::MinValue() const { return inputSettingsManager->MinGyroSens; }
int GyroSensitivitySlider::MaxValue() const { return inputSettingsManager->MaxGyroSens; }
int GyroSensitivitySlider::DefaultValue() const { return inputSettingsManager->DefaultGyroSens; }

void GyroSensitivitySlider::Apply(VehicleSettings& settings, float sensitivity) const {
    settings.gyroSensitivity = sensitivity;
}

}  // namespace sr
