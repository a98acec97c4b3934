#pragma once

#include "vehicle/DriverInputSource.h"

namespace sr {

class InputSystem;

/// Driver actions from the input system's named actions, with the keyboard
/// and game-controller bindings of `InputActionSet::Defaults()`: "Throttle",
/// "Brake", "Steer", "Handbrake", "Clutch", "GearUp" and "GearDown". Gear
/// commands count on the frame the control is pressed, not while held.
class InputActionDriverSource : public DriverInputSource {
public:
    explicit InputActionDriverSource(const InputSystem& input) : input_(input) {}

    bool ReadActions(DriverActions& actions) override;

private:
    const InputSystem& input_;
};

}  // namespace sr
