/*
 * Converts a finger's horizontal offset from the wheel's centre into a steer value, and separately
 * turns the picture by the bound car's wheel angle.
 */
#include "vehicle/OnScreenSteeringWheel.h"

#include "platform/core/MathUtil.h"
#include "platform/input/Touch.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

float OnScreenSteeringWheel::ValueAt(float touchX, float screenWidth, float sensitivity) const {
    if (screenWidth <= 0.0f) return 0.0f;
    const float fromCentre = (touchX - touchRect.center().x) / screenWidth;
    // On a screen 1200 wide with sensitivity 1, a finger 50 right of centre gives (50 / 1200) / (1
    // / 12) = 0.5, and 100 or more gives 1.
    return math::Clamp(sensitivity * fromCentre / kFullLockScreenShare, -1.0f, 1.0f);
}

void OnScreenSteeringWheel::Sample(std::span<const Touch> touches, float screenWidth, float sensitivity) {
    isPressed = false;
    value = 0.0f;
    for (const Touch& touch : touches) {
        // The hold is not remembered between frames: a finger that slides off the rectangle stops
        // steering.
        if (!IsActive(touch) || !touchRect.Contains(touch.position)) continue;
        isPressed = true;
        value = ValueAt(touch.position.x, screenWidth, sensitivity);
        return;
    }
}

void OnScreenSteeringWheel::Update() {
    if (car != nullptr) pictureAngle = -3.0f * car->caliperRotationAngle;
}

}  // namespace sr
