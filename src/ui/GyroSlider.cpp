/*
 * Carries a percent between the stored "Gyro" entry and a slider, and passes it to the vehicle
 * settings when the slider moves.
 */
#include "ui/GyroSlider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleSettings.h"

namespace sr {

void GyroSlider::OnEnable() {
    if (Slider* own = GetComponent<Slider>()) thisSlider = own;
    if (thisSlider == nullptr || store == nullptr) return;
    // Set without notifying, so that showing the stored value does not count as a move.
    thisSlider->SetValueWithoutNotify(static_cast<float>(store->GetInt("Gyro", 0)));
}

void GyroSlider::valChanged() {
    if (thisSlider == nullptr || store == nullptr) return;
    store->SetInt("Gyro", static_cast<int>(std::nearbyint(thisSlider->value())));
    VehicleSettings& settings = vehicle != nullptr ? *vehicle : VehicleSettings::Instance();
    // A stored 35 becomes 0.35.
    settings.gyroSensitivity = static_cast<float>(store->GetInt("Gyro", 0)) / 100.0f;
}

}  // namespace sr
