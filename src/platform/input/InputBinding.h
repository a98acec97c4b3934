#pragma once

#include "platform/input/InputCodes.h"

namespace sr {

class InputSystem;

/// One control that drives an input action.
struct InputBinding {
    enum class Kind {
        Key,            ///< 1 while held
        KeyAxis,        ///< `negativeKey` gives -1, `key` gives +1, both give 0
        Mouse,          ///< a mouse button, 1 while held
        GamepadButton,  ///< 1 while held on any connected controller
        GamepadAxis,    ///< an axis; `direction` +1 or -1 keeps only that half (as 0..1), 0 keeps the signed
                        ///< value
    };

    Kind kind = Kind::Key;
    int code = 0;         ///< key, mouse button, gamepad button or axis
    int negativeKey = 0;  ///< KeyAxis only
    int direction = 0;    ///< GamepadAxis only

    static InputBinding ForKey(sr::Key key) { return {Kind::Key, static_cast<int>(key), 0, 0}; }
    static InputBinding ForKeyAxis(sr::Key negative, sr::Key positive) {
        return {Kind::KeyAxis, static_cast<int>(positive), static_cast<int>(negative), 0};
    }
    static InputBinding ForMouse(MouseButton button) { return {Kind::Mouse, static_cast<int>(button), 0, 0}; }
    static InputBinding ForGamepadButton(sr::GamepadButton button) {
        return {Kind::GamepadButton, static_cast<int>(button), 0, 0};
    }
    static InputBinding ForGamepadAxis(sr::GamepadAxis axis, int halfDirection = 0) {
        return {Kind::GamepadAxis, static_cast<int>(axis), 0, halfDirection};
    }

    /// The binding's value now: -1..1 for signed axes, 0..1 otherwise.
    float Read(const InputSystem& input) const;
};

}  // namespace sr
