#pragma once

#include <string>
#include <vector>

#include "platform/input/InputBinding.h"

namespace sr {

/// A named thing the player can do ("Throttle", "SteerLeft", "Pause") with the
/// controls bound to it. The input system evaluates it once a frame: its value
/// is that of the binding pushed furthest; it counts as pressed from half way.
class InputAction {
public:
    static constexpr float kPressPoint = 0.5f;

    InputAction(std::string name, std::vector<InputBinding> bindings)
        : name_(std::move(name)), bindings_(std::move(bindings)) {}

    const std::string& name() const { return name_; }
    const std::vector<InputBinding>& bindings() const { return bindings_; }
    void AddBinding(const InputBinding& binding) { bindings_.push_back(binding); }

    /// -1..1 (signed axes) or 0..1.
    float value() const { return muted_ ? 0.0f : value_; }
    bool IsPressed() const { return !muted_ && pressed_; }
    /// Pressed in this frame and not in the last one.
    bool WasPressedThisFrame() const { return !muted_ && PressedThisFrameEvenIfMuted(); }
    bool WasReleasedThisFrame() const { return !muted_ && !pressed_ && wasPressed_; }

    /// While muted (a screen over all the others holds the actions) the action
    /// reads as released; its bindings are still followed, so a key held down
    /// when the mute ends does not count as a new press.
    void SetMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }
    /// A press in this frame whether muted or not: for the screen that holds the actions.
    bool PressedThisFrameEvenIfMuted() const { return pressed_ && !wasPressed_; }

    /// Reads the bindings (the input system calls it each frame).
    void Evaluate(const InputSystem& input);

private:
    std::string name_;
    std::vector<InputBinding> bindings_;
    float value_ = 0.0f;
    bool pressed_ = false;
    bool wasPressed_ = false;
    bool muted_ = false;
};

}  // namespace sr
