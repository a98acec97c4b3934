#pragma once

#include "ui/SensitivitySlider.h"

namespace sr {

/// The settings menu's slider of the tilt steering's sensitivity: "GyroSens", the
/// range `MinGyroSens`..`MaxGyroSens`, the vehicle package's `gyroSensitivity`.
class GyroSensitivitySlider : public SensitivitySlider {
protected:
    const char* Key() const override { return "GyroSens"; }
    int MinValue() const override;
    int MaxValue() const override;
    int DefaultValue() const override;
    void Apply(VehicleSettings& settings, float sensitivity) const override;
};

}  // namespace sr
