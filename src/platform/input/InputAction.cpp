/*
 * Turns device state into action values. Each binding reads one key, button or axis as a number,
 * and Evaluate keeps the strongest reading and derives the pressed state from it.
 */
#include "platform/input/InputAction.h"

#include <cmath>

#include "platform/input/InputSystem.h"

namespace sr {

float InputBinding::Read(const InputSystem& input) const {
    switch (kind) {
        case Kind::Key:
            return input.GetKey(static_cast<sr::Key>(code)) ? 1.0f : 0.0f;
        case Kind::KeyAxis:
            // Holding both keys cancels out to 0.
            return (input.GetKey(static_cast<sr::Key>(code)) ? 1.0f : 0.0f) -
                   (input.GetKey(static_cast<sr::Key>(negativeKey)) ? 1.0f : 0.0f);
        case Kind::Mouse:
            return input.GetMouseButton(static_cast<MouseButton>(code)) ? 1.0f : 0.0f;
        case Kind::GamepadButton:
            return input.GetGamepadButton(static_cast<sr::GamepadButton>(code)) ? 1.0f : 0.0f;
        case Kind::GamepadAxis: {
            const float v = input.GetGamepadAxis(static_cast<sr::GamepadAxis>(code));
            if (direction > 0) return v > 0.0f ? v : 0.0f;
            // A half-axis reads as positive: -0.8 gives 0.8 here, while 0.8 gives 0.
            if (direction < 0) return v < 0.0f ? -v : 0.0f;
            return v;
        }
    }
    return 0.0f;
}

void InputAction::Evaluate(const InputSystem& input) {
    float best = 0.0f;
    for (const InputBinding& b : bindings_) {
        const float v = b.Read(input);
        // The comparison is strict, so on equal strength the earlier binding wins.
        if (std::abs(v) > std::abs(best)) best = v;
    }
    // Saved before pressed_ is overwritten, so the two flags together show a press or release
    // between evaluations.
    wasPressed_ = pressed_;
    value_ = best;
    pressed_ = std::abs(best) >= kPressPoint;
}

}  // namespace sr
