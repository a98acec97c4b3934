/*
 * Turns a list of input events into state that the game can query for the whole frame. Sample
 * clears what belonged to the last frame, polls the source, applies the events in order and only
 * then evaluates the actions, which read the finished state back through this object. Held keys,
 * buttons, axes and positions last from frame to frame, while presses, releases, deltas and wheel
 * steps cover one frame. Taking the actions mutes them without stopping their evaluation.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sr {

InputSystem::InputSystem(IInputSource& source, InputActionSet actions)
    : source_(source), actions_(std::move(actions)) {
    // Room for a busy frame; clear() in Sample keeps the capacity, so the list is reused without
    // allocating unless it has to grow.
    events_.reserve(64);
}

void InputSystem::OnFrameBegin(Engine& engine) {
    Sample();
    // quitRequested_ stays set once a Quit event has come, so the request is repeated each frame
    // while the setting is on.
    if (quitRequested_ && settings.quitOnWindowClose) engine.RequestQuit();
}

// Resets the per-frame edges and sums. keysDown_, mouseDown_ and mousePosition_ are left alone
// because events report changes only.
void InputSystem::BeginFrame() {
    keysPressed_.reset();
    keysReleased_.reset();
    mousePressed_.fill(false);
    mouseReleased_.fill(false);
    mouseDelta_ = Vector2(0.0f);
    mouseWheel_ = 0.0f;
    // Fingers lifted last frame are gone; the others stand still until they move.
    int kept = 0;
    // Compacts the array in place: kept never runs ahead of i, so no unread touch is overwritten.
    // With fingers 1, 2, 3 and 2 lifted, 3 moves to index 1; follow a finger by its id and not by
    // its index.
    for (int i = 0; i < touchCount_; ++i) {
        Touch t = touches_[static_cast<std::size_t>(i)];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
        touches_[static_cast<std::size_t>(kept++)] = t;
    }
    touchCount_ = kept;
}

void InputSystem::Sample() {
    BeginFrame();
    events_.clear();
    source_.Poll(events_);
    for (const InputEvent& e : events_) Apply(e);
    // Has to follow the last event, or an action would miss input that arrived in this same frame.
    for (InputAction& action : actions_.actions()) action.Evaluate(*this);
}

void InputSystem::TakeActions(const void* taker) {
    taker_ = taker;
    // A null taker unmutes the actions, the same as having none.
    for (InputAction& action : actions_.actions()) action.SetMuted(taker_ != nullptr);
}

void InputSystem::ReturnActions(const void* taker) {
    // A screen that has since been replaced by another taker can't release the actions its
    // successor holds.
    if (taker_ != taker) return;
    taker_ = nullptr;
    for (InputAction& action : actions_.actions()) action.SetMuted(false);
}

void InputSystem::TouchDown(int finger, const Vector2& position) {
    for (int i = 0; i < touchCount_; ++i) {
        if (touches_[static_cast<std::size_t>(i)].fingerId == finger) return;  // already down
    }
    // Fingers beyond kMaxTouches are dropped; their later moves and lifts find no entry and do
    // nothing.
    if (touchCount_ >= kMaxTouches) return;
    touches_[static_cast<std::size_t>(touchCount_++)] =
        Touch{finger, position, Vector2(0.0f), TouchPhase::Began};
}

void InputSystem::TouchMove(int finger, const Vector2& position) {
    for (int i = 0; i < touchCount_; ++i) {
        Touch& t = touches_[static_cast<std::size_t>(i)];
        if (t.fingerId != finger || t.phase == TouchPhase::Ended) continue;
        // Several moves in one frame add up: from x 100 to 110 to 125 gives a delta of 25.
        t.deltaPosition += position - t.position;
        t.position = position;
        // A finger that landed this frame stays Began even if it also moved, so readers don't miss
        // its start.
        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        return;
    }
}

void InputSystem::TouchUp(int finger, const Vector2& position) {
    for (int i = 0; i < touchCount_; ++i) {
        Touch& t = touches_[static_cast<std::size_t>(i)];
        if (t.fingerId != finger) continue;
        t.deltaPosition += position - t.position;
        t.position = position;
        // The entry stays for the rest of this frame so the lift can be seen; the next BeginFrame
        // removes it.
        t.phase = TouchPhase::Ended;
        return;
    }
}

InputSystem::Gamepad* InputSystem::FindGamepad(int id) {
    for (Gamepad& g : gamepads_) {
        // The connected check matters because an empty slot has id 0, which may also be a real
        // controller's id.
        if (g.connected && g.id == id) return &g;
    }
    return nullptr;
}

void InputSystem::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    // Worked out for every event but used by the mouse cases alone. The clamp keeps the array
    // index in range.
    const auto button = static_cast<std::size_t>(std::clamp(e.code, 0, kMouseButtonCount - 1));
    switch (e.type) {
        case T::KeyDown:
            // Only a change from up to down counts as a press, so a repeated KeyDown for a held
            // key has no effect.
            if (e.code >= 0 && e.code < kKeyCount && !keysDown_[static_cast<std::size_t>(e.code)]) {
                keysDown_.set(static_cast<std::size_t>(e.code));
                keysPressed_.set(static_cast<std::size_t>(e.code));
            }
            break;
        case T::KeyUp:
            if (e.code >= 0 && e.code < kKeyCount && keysDown_[static_cast<std::size_t>(e.code)]) {
                keysDown_.reset(static_cast<std::size_t>(e.code));
                keysReleased_.set(static_cast<std::size_t>(e.code));
            }
            break;
        case T::MouseMove:
            mouseDelta_ += e.position - mousePosition_;
            mousePosition_ = e.position;
            // A finger exists only while it touches, so the mouse moves its touch only with the
            // left button held.
            if (settings.mouseAsTouch && mouseDown_[0]) TouchMove(kMouseFingerId, e.position);
            break;
        case T::MouseButtonDown:
            mousePosition_ = e.position;
            if (!mouseDown_[button]) mousePressed_[button] = true;
            mouseDown_[button] = true;
            if (settings.mouseAsTouch && button == 0) TouchDown(kMouseFingerId, e.position);
            break;
        case T::MouseButtonUp:
            mousePosition_ = e.position;
            if (mouseDown_[button]) mouseReleased_[button] = true;
            mouseDown_[button] = false;
            if (settings.mouseAsTouch && button == 0) TouchUp(kMouseFingerId, e.position);
            break;
        case T::MouseWheel:
            mouseWheel_ += e.value;
            break;
        case T::TouchDown:
            TouchDown(e.device, e.position);
            break;
        case T::TouchMove:
            TouchMove(e.device, e.position);
            break;
        case T::TouchUp:
            TouchUp(e.device, e.position);
            break;
        case T::GamepadAdded:
            if (FindGamepad(e.device) == nullptr) {
                for (Gamepad& g : gamepads_) {
                    if (!g.connected) {
                        // Starts from a blank slot, so no button or axis value is inherited. With
                        // all kMaxGamepads slots in use the controller is ignored and no
                        // notification goes out.
                        g = Gamepad{};
                        g.connected = true;
                        g.id = e.device;
                        gamepadConnected.Invoke(e.device);
                        break;
                    }
                }
            }
            break;
        case T::GamepadRemoved:
            if (Gamepad* g = FindGamepad(e.device)) {
                *g = Gamepad{};
                // Raised after the slot is cleared, so a listener that asks for gamepadCount no
                // longer finds this controller in it.
                gamepadDisconnected.Invoke(e.device);
            }
            break;
        case T::GamepadButtonDown:
        case T::GamepadButtonUp:
            if (Gamepad* g = FindGamepad(e.device);
                g != nullptr && e.code >= 0 && e.code < kGamepadButtonCount) {
                g->buttons[static_cast<std::size_t>(e.code)] = e.type == T::GamepadButtonDown;
            }
            break;
        case T::GamepadAxisMotion:
            if (Gamepad* g = FindGamepad(e.device);
                g != nullptr && e.code >= 0 && e.code < kGamepadAxisCount) {
                g->axes[static_cast<std::size_t>(e.code)] = e.value;
            }
            break;
        case T::Acceleration:
            acceleration_ = e.vector;
            break;
        case T::ScreenResized:
            screenSize_ = e.position;
            break;
        case T::Quit:
            quitRequested_ = true;
            break;
    }
}

int InputSystem::gamepadCount() const {
    return static_cast<int>(
        std::count_if(gamepads_.begin(), gamepads_.end(), [](const Gamepad& g) { return g.connected; }));
}

bool InputSystem::GetGamepadButton(GamepadButton button) const {
    const auto b = static_cast<std::size_t>(button);
    for (const Gamepad& g : gamepads_) {
        if (g.connected && b < g.buttons.size() && g.buttons[b]) return true;
    }
    return false;
}

// Rescales what lies beyond the dead zone so the value starts from 0 at its edge instead of
// jumping. With a stick zone of 0.15, a raw -0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and copysign
// makes it -0.5.
float InputSystem::WithDeadZone(GamepadAxis axis, float raw) const {
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    const float zone = trigger ? settings.triggerDeadZone : settings.stickDeadZone;
    const float magnitude = std::abs(raw);
    if (magnitude <= zone) return 0.0f;
    return std::copysign(std::min((magnitude - zone) / (1.0f - zone), 1.0f), raw);
}

float InputSystem::GetGamepadAxis(GamepadAxis axis) const {
    float best = 0.0f;
    for (const Gamepad& g : gamepads_) {
        if (!g.connected) continue;
        const float v = WithDeadZone(axis, g.axes[static_cast<std::size_t>(axis)]);
        // Compares sizes but keeps the sign: -0.8 on one pad beats 0.5 on another. On a tie the
        // earlier slot wins.
        if (std::abs(v) > std::abs(best)) best = v;
    }
    return best;
}

}  // namespace sr
