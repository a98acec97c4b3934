#pragma once

#include "vehicle/DriverInputSource.h"

namespace sr {

/// The bound keyboard keys as held this frame (which physical keys they are
/// is the source's choice).
struct DriverKeys {
    bool throttle = false, brake = false, left = false, right = false;
    bool handbrake = false, clutch = false, gearUp = false, gearDown = false;
};

/// The bound game-controller inputs this frame.
struct DriverPad {
    bool connected = false;
    float steerAxis = 0.0f;        ///< left stick x, -1..1
    float throttleTrigger = 0.0f;  ///< right trigger 0..1
    float brakeTrigger = 0.0f;     ///< left trigger 0..1
    bool handbrake = false, clutch = false, gearUp = false, gearDown = false;
};

/// Turns held keys and gamepad readings into driver actions: the stronger of
/// key and trigger for the pedals, keys over the stick for steering (the stick
/// with a small dead zone), gear commands on the press, not while held.
class DriverBindings {
public:
    static constexpr float kStickDeadZone = 0.15f;

    DriverActions Map(const DriverKeys& keys, const DriverPad& pad);
    /// Stick reading with the dead zone taken out and the rest rescaled to -1..1.
    static float ApplyDeadZone(float axis);

private:
    bool gearUpHeld_ = false;
    bool gearDownHeld_ = false;
};

}  // namespace sr
