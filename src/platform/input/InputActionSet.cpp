/*
 * Holds the game's actions in one vector and looks them up by name, comparing from the front until
 * one matches. Defaults fills a new set through Add, and Add asks Find first, so an action added
 * this way keeps a unique name. InputSystem takes such a set and evaluates its actions once a
 * frame, after the device events have been applied.
 */
#include "platform/input/InputActionSet.h"

namespace sr {

InputAction& InputActionSet::Add(std::string name, std::vector<InputBinding> bindings) {
    // The lookup has to come before name is moved from below. Adding "Pause" a second time
    // lengthens the existing binding list, without checking for repeated bindings, where a second
    // entry of that name would never be reached by Find.
    if (InputAction* existing = Find(name)) {
        for (const InputBinding& b : bindings) existing->AddBinding(b);
        return *existing;
    }
    actions_.emplace_back(std::move(name), std::move(bindings));
    // The reference points into the vector, so it holds only until a later Add makes the vector
    // reallocate. Find the action again by name if more are added in between.
    return actions_.back();
}

InputAction* InputActionSet::Find(std::string_view name) {
    for (InputAction& a : actions_) {
        if (a.name() == name) return &a;
    }
    return nullptr;
}

const InputAction* InputActionSet::Find(std::string_view name) const {
    for (const InputAction& a : actions_) {
        if (a.name() == name) return &a;
    }
    return nullptr;
}

InputActionSet InputActionSet::Defaults() {
    using B = InputBinding;
    InputActionSet set;
    set.Add("Throttle",
            {B::ForKey(Key::W), B::ForKey(Key::Up), B::ForGamepadAxis(GamepadAxis::RightTrigger)});
    set.Add("Brake", {B::ForKey(Key::S), B::ForKey(Key::Down), B::ForGamepadAxis(GamepadAxis::LeftTrigger)});
    // Each steering side takes one half of the stick's x axis: a reading of -0.6 gives 0.6 here
    // and 0 for SteerRight.
    set.Add("SteerLeft",
            {B::ForKey(Key::A), B::ForKey(Key::Left), B::ForGamepadButton(GamepadButton::DPadLeft),
             B::ForGamepadAxis(GamepadAxis::LeftX, -1)});
    set.Add("SteerRight",
            {B::ForKey(Key::D), B::ForKey(Key::Right), B::ForGamepadButton(GamepadButton::DPadRight),
             B::ForGamepadAxis(GamepadAxis::LeftX, 1)});
    // The signed form of the two actions above: A gives -1, D gives +1, and the stick passes
    // through with its sign.
    set.Add("Steer", {B::ForKeyAxis(Key::A, Key::D), B::ForKeyAxis(Key::Left, Key::Right),
                      B::ForGamepadAxis(GamepadAxis::LeftX)});
    // Space also drives Submit and the pad's B also drives Cancel; actions are evaluated
    // independently, so one press shows up in both.
    set.Add("Handbrake", {B::ForKey(Key::Space), B::ForGamepadButton(GamepadButton::B)});
    set.Add("Clutch", {B::ForKey(Key::LeftShift), B::ForGamepadButton(GamepadButton::LeftStick)});
    set.Add("GearUp", {B::ForKey(Key::E), B::ForGamepadButton(GamepadButton::RightShoulder)});
    set.Add("GearDown", {B::ForKey(Key::Q), B::ForGamepadButton(GamepadButton::LeftShoulder)});
    set.Add("Pause", {B::ForKey(Key::Escape), B::ForKey(Key::P), B::ForGamepadButton(GamepadButton::Start)});
    set.Add("CameraMode", {B::ForKey(Key::C), B::ForGamepadButton(GamepadButton::Y)});
    set.Add("SlowMotion", {B::ForKey(Key::M), B::ForGamepadButton(GamepadButton::X)});
    set.Add("Submit", {B::ForKey(Key::Return), B::ForKey(Key::Space), B::ForGamepadButton(GamepadButton::A)});
    set.Add("Cancel",
            {B::ForKey(Key::Escape), B::ForKey(Key::Backspace), B::ForGamepadButton(GamepadButton::B)});
    // Moving through menus: arrows, the pad's cross or the left stick.
    set.Add("MenuUp", {B::ForKey(Key::Up), B::ForGamepadButton(GamepadButton::DPadUp),
                       B::ForGamepadAxis(GamepadAxis::LeftY, 1)});
    // Stick y points up, so down is the negative half of LeftY.
    set.Add("MenuDown", {B::ForKey(Key::Down), B::ForGamepadButton(GamepadButton::DPadDown),
                         B::ForGamepadAxis(GamepadAxis::LeftY, -1)});
    set.Add("MenuLeft", {B::ForKey(Key::Left), B::ForGamepadButton(GamepadButton::DPadLeft),
                         B::ForGamepadAxis(GamepadAxis::LeftX, -1)});
    set.Add("MenuRight", {B::ForKey(Key::Right), B::ForGamepadButton(GamepadButton::DPadRight),
                          B::ForGamepadAxis(GamepadAxis::LeftX, 1)});
    return set;
}

}  // namespace sr
