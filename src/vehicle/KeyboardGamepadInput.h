#pragma once

#include "platform/core/Component.h"
#include "vehicle/DriverInputSource.h"

namespace sr {

class InputListener;

/// The keyboard and gamepad input component of the input listener (its
/// `playerInput`): every frame it reads the actions from its source and hands
/// them to the listener. Throttle, brake and steer pass their values; the
/// handbrake and clutch are 1 while held and 0 otherwise; gear up and down
/// invoke the listener's gear commands.
class KeyboardGamepadInput : public Component {
public:
    DriverInputSource* source = nullptr;
    InputListener* listener = nullptr;  ///< the listener on the same object when not set

    void Awake() override;
    void Update() override;

    /// The action handlers, also callable by a platform layer that pushes events.
    void OnThrottle(float value);
    void OnBrake(float value);
    void OnSteer(float value);
    void OnHandbrake(bool pressed);
    void OnClutch(bool pressed);
    void OnGearUp();
    void OnGearDown();
};

}  // namespace sr
