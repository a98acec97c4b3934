#pragma once

#include <array>
#include <bitset>
#include <vector>

#include "platform/core/IEngineSystem.h"
#include "platform/core/Notification.h"
#include "platform/input/IInputSource.h"
#include "platform/input/InputActionSet.h"
#include "platform/input/Touch.h"

namespace sr {

/// How raw input is read.
struct InputSettings {
    /// The phone profile: the left mouse button acts as a finger (id kMouseFingerId).
    bool mouseAsTouch = false;
    float stickDeadZone = 0.15f;  ///< stick values below this read 0; the rest is rescaled to 0..1
    float triggerDeadZone = 0.05f;
    bool quitOnWindowClose = true;  ///< closing the window asks the engine to quit
};

/// The devices' state, sampled once a frame at the frame's start: keyboard,
/// mouse, touches, game controllers (connected and disconnected while the game
/// runs), device acceleration, and the named actions evaluated from them.
/// Positions are screen pixels from the bottom-left corner, y up. Sampling
/// allocates nothing once the event list has grown.
class InputSystem : public IEngineSystem {
public:
    static constexpr int kMaxTouches = 10;
    static constexpr int kMaxGamepads = 4;
    static constexpr int kMouseFingerId = -1;

    explicit InputSystem(IInputSource& source, InputActionSet actions = InputActionSet::Defaults());

    void OnFrameBegin(Engine& engine) override;
    /// Reads the source and updates the state and actions (what OnFrameBegin does).
    void Sample();

    InputSettings settings;

    bool GetKey(Key key) const { return Bit(keysDown_, static_cast<int>(key)); }
    bool GetKeyDown(Key key) const { return Bit(keysPressed_, static_cast<int>(key)); }
    bool GetKeyUp(Key key) const { return Bit(keysReleased_, static_cast<int>(key)); }

    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseDelta() const { return mouseDelta_; }
    float mouseWheel() const { return mouseWheel_; }
    bool GetMouseButton(MouseButton b) const { return mouseDown_[static_cast<std::size_t>(b)]; }
    bool GetMouseButtonDown(MouseButton b) const { return mousePressed_[static_cast<std::size_t>(b)]; }
    bool GetMouseButtonUp(MouseButton b) const { return mouseReleased_[static_cast<std::size_t>(b)]; }

    int touchCount() const { return touchCount_; }
    const Touch& GetTouch(int index) const { return touches_[static_cast<std::size_t>(index)]; }

    int gamepadCount() const;
    /// Held on any connected controller.
    bool GetGamepadButton(GamepadButton button) const;
    /// The value pushed furthest over the connected controllers, dead zones applied.
    float GetGamepadAxis(GamepadAxis axis) const;

    /// Device acceleration in g (x right, y up, z out of the screen); zero without a sensor.
    Vector3 acceleration() const { return acceleration_; }

    InputActionSet& actions() { return actions_; }
    const InputActionSet& actions() const { return actions_; }
    /// Shorthand for actions().Find(name). While a screen holds the actions
    /// (`TakeActions`) every action reads as released.
    const InputAction* action(std::string_view name) const { return actions_.Find(name); }
    /// True when the named action went down this frame; false for an action that is not defined.
    bool WasPressedThisFrame(std::string_view name) const {
        const InputAction* found = action(name);
        return found != nullptr && found->WasPressedThisFrame();
    }

    /// A screen drawn over every other (the ad card) takes the actions for itself
    /// while it shows, so nothing behind it reacts to the keys or the pad (the
    /// actions are muted); it reads them through `TakenActionPressed`. A later
    /// taker replaces an earlier one.
    void TakeActions(const void* taker);
    /// Gives the actions back to the screens (only the taker can).
    void ReturnActions(const void* taker);
    bool actionsTaken() const { return taker_ != nullptr; }
    /// For the screen that took the actions: pressed in this frame; false for anyone else.
    bool TakenActionPressed(std::string_view name, const void* taker) const {
        const InputAction* a = taker != nullptr && taker == taker_ ? actions_.Find(name) : nullptr;
        return a != nullptr && a->PressedThisFrameEvenIfMuted();
    }

    Vector2 screenSize() const { return screenSize_; }
    void SetScreenSize(const Vector2& size) { screenSize_ = size; }
    bool quitRequested() const { return quitRequested_; }

    /// Raised with a controller's id when it is connected or disconnected.
    Notification<int> gamepadConnected;
    Notification<int> gamepadDisconnected;

private:
    struct Gamepad {
        bool connected = false;
        int id = 0;
        std::bitset<kGamepadButtonCount> buttons;
        std::array<float, kGamepadAxisCount> axes{};
    };

    static bool Bit(const std::bitset<kKeyCount>& bits, int i) {
        return i >= 0 && i < kKeyCount && bits[static_cast<std::size_t>(i)];
    }
    void BeginFrame();
    void Apply(const InputEvent& e);
    void TouchDown(int finger, const Vector2& position);
    void TouchMove(int finger, const Vector2& position);
    void TouchUp(int finger, const Vector2& position);
    Gamepad* FindGamepad(int id);
    float WithDeadZone(GamepadAxis axis, float raw) const;

    IInputSource& source_;
    InputActionSet actions_;
    const void* taker_ = nullptr;
    std::vector<InputEvent> events_;
    std::bitset<kKeyCount> keysDown_, keysPressed_, keysReleased_;
    Vector2 mousePosition_{0.0f};
    Vector2 mouseDelta_{0.0f};
    float mouseWheel_ = 0.0f;
    std::array<bool, kMouseButtonCount> mouseDown_{}, mousePressed_{}, mouseReleased_{};
    std::array<Touch, kMaxTouches> touches_{};
    int touchCount_ = 0;
    std::array<Gamepad, kMaxGamepads> gamepads_{};
    Vector3 acceleration_{0.0f};
    Vector2 screenSize_{1280.0f, 720.0f};
    bool quitRequested_ = false;
};

/// True when there is an input system and its named action went down this frame.
inline bool ActionPressed(const InputSystem* input, std::string_view name) {
    return input != nullptr && input->WasPressedThisFrame(name);
}

}  // namespace sr
