#pragma once

#include "ui/SensitivitySlider.h"

namespace sr {

/// The settings menu's slider of the on-screen steering wheel's sensitivity: "SteerSens", the
/// range `MinSteerSens`..`MaxSteerSens`, the vehicle package's `steeringSensitivity`.
class SteerSensitivitySlider : public SensitivitySlider {
protected:
    const char* Key() const override { return "SteerSens"; }
    int MinValue() const override;
    int MaxValue() const override;
    int DefaultValue() const override;
    void Apply(VehicleSettings& settings, float sensitivity) const override;
};

}  // namespace sr
