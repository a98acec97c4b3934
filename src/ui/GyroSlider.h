#pragma once

#include "platform/core/Component.h"

namespace sr {

class PrefStore;
class Slider;
struct VehicleSettings;

/// The simple tilt slider: shows the stored "Gyro" (a percent); a move stores
/// the value rounded to the nearest int (halves to the even int) and sets the
/// vehicle package's tilt sensitivity to the stored "Gyro" / 100.
class GyroSlider : public Component {
public:
    Slider* thisSlider = nullptr;  ///< taken from its own object when it becomes active
    PrefStore* store = nullptr;
    VehicleSettings* vehicle = nullptr;  ///< the global vehicle settings when unset

    /// Bound to the slider: applies and stores its value.
    void valChanged();

    void OnEnable() override;
};

}  // namespace sr
