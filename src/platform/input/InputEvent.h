#pragma once

#include "platform/core/MathTypes.h"

namespace sr {

/// One thing that happened to an input device, from SDL or from a script.
/// Positions are screen pixels from the bottom-left corner, y up.
struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        MouseMove,
        MouseButtonDown,
        MouseButtonUp,
        MouseWheel,
        TouchDown,
        TouchMove,
        TouchUp,
        GamepadAdded,
        GamepadRemoved,
        GamepadButtonDown,
        GamepadButtonUp,
        GamepadAxisMotion,
        Acceleration,   ///< `vector` is the device's acceleration in g
        ScreenResized,  ///< `position` holds the new size in pixels
        Quit,           ///< the window was closed
    };

    Type type = Type::KeyDown;
    int code = 0;    ///< Key, MouseButton, GamepadButton or GamepadAxis value
    int device = 0;  ///< gamepad instance id or finger id
    Vector2 position{0.0f};
    float value = 0.0f;  ///< axis value (sticks -1..1, triggers 0..1) or wheel steps
    Vector3 vector{0.0f};

    static InputEvent Keyboard(int key, bool down) {
        InputEvent e;
        e.type = down ? Type::KeyDown : Type::KeyUp;
        e.code = key;
        return e;
    }
};

}  // namespace sr
