#pragma once

#include <span>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/vehicle/VDK_UIController.h"

namespace sr {

struct Touch;
class VDK_CarControllerV3;

/// A finger that is on the screen this frame (not one that has just lifted).
bool IsActive(const Touch& touch);

/// The on-screen steering wheel: a finger on it steers by how far it is from
/// the wheel's centre across the screen; the picture turns with the real
/// front-wheel angle of the bound car.
class OnScreenSteeringWheel : public Component {
public:
    /// Full lock with sensitivity 1 when the finger is this share of the screen width from the centre.
    static constexpr float kFullLockScreenShare = 1.0f / 12.0f;

    ScreenRect touchRect;  ///< where a finger takes hold of the wheel
    bool isPressed = false;
    float value = 0.0f;          ///< -1 full left .. 1 full right
    float pictureAngle = 0.0f;   ///< degrees the wheel picture is turned (UI roll)
    VDK_CarControllerV3* car = nullptr;

    /// Reads the fingers: the first one on the wheel steers.
    void Sample(std::span<const Touch> touches, float screenWidth, float sensitivity);
    /// The value for a finger at `touchX`.
    float ValueAt(float touchX, float screenWidth, float sensitivity) const;
    void Update() override;
};

}  // namespace sr
