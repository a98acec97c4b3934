#pragma once

#include <string_view>
#include <vector>

#include "platform/input/InputAction.h"

namespace sr {

/// The game's actions and their bindings.
class InputActionSet {
public:
    /// Adds an action (or returns the one of that name, adding the bindings to it).
    InputAction& Add(std::string name, std::vector<InputBinding> bindings);
    /// The action of that name, or null.
    InputAction* Find(std::string_view name);
    const InputAction* Find(std::string_view name) const;
    std::vector<InputAction>& actions() { return actions_; }

    /// Keyboard and game-controller bindings of the driving and menu actions:
    /// "Throttle", "Brake", "SteerLeft", "SteerRight", "Steer", "Handbrake",
    /// "Clutch", "GearUp", "GearDown", "Pause", "CameraMode", "Submit", "Cancel",
    /// "MenuUp", "MenuDown", "MenuLeft", "MenuRight".
    static InputActionSet Defaults();

private:
    std::vector<InputAction> actions_;
};

}  // namespace sr
