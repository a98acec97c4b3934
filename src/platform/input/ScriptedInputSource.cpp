/*
 * Plays back events queued by code, using the number of polls so far as its clock. The helpers
 * each fill in one InputEvent and hand it to Push, which stamps it with a due frame and keeps the
 * queue sorted; Poll then only has to take events from the front.
 */
#include "platform/input/ScriptedInputSource.h"

#include <algorithm>

namespace sr {

void ScriptedInputSource::Poll(std::vector<InputEvent>& out) {
    // Stops at the first event that isn't due, which is right only because Push keeps the queue in
    // frame order.
    while (!queue_.empty() && queue_.front().frame <= frame_) {
        out.push_back(queue_.front().event);
        queue_.pop_front();
    }
    // Advances after delivery, so an event pushed with 0 between two polls comes out at the next
    // one.
    ++frame_;
}

void ScriptedInputSource::Push(const InputEvent& event, int framesFromNow) {
    // With frame_ at 5, a delay of 2 gives 7: the next two polls pass it by and the third delivers
    // it. Negative delays count as 0.
    const long long at = frame_ + std::max(framesFromNow, 0);
    // Keep the queue in frame order; events of one frame stay in the order they were pushed.
    auto it = std::upper_bound(queue_.begin(), queue_.end(), at,
                               [](long long frame, const Scheduled& s) { return frame < s.frame; });
    queue_.insert(it, Scheduled{at, event});
}

void ScriptedInputSource::MouseMove(const Vector2& position, int framesFromNow) {
    InputEvent e;
    e.type = InputEvent::Type::MouseMove;
    e.position = position;
    Push(e, framesFromNow);
}

void ScriptedInputSource::MouseButton(sr::MouseButton button, bool down, const Vector2& position,
                                      int framesFromNow) {
    InputEvent e;
    e.type = down ? InputEvent::Type::MouseButtonDown : InputEvent::Type::MouseButtonUp;
    e.code = static_cast<int>(button);
    e.position = position;
    Push(e, framesFromNow);
}

// phase is expected to be TouchDown, TouchMove or TouchUp; it is passed on unchecked as the
// event's type.
void ScriptedInputSource::Touch(int finger, InputEvent::Type phase, const Vector2& position,
                                int framesFromNow) {
    InputEvent e;
    e.type = phase;
    e.device = finger;
    e.position = position;
    Push(e, framesFromNow);
}

// Has to be delivered before the controller's buttons and axes, since InputSystem ignores those
// for an id it doesn't know.
void ScriptedInputSource::GamepadAdded(int id, int framesFromNow) {
    InputEvent e;
    e.type = InputEvent::Type::GamepadAdded;
    e.device = id;
    Push(e, framesFromNow);
}

void ScriptedInputSource::GamepadRemoved(int id, int framesFromNow) {
    InputEvent e;
    e.type = InputEvent::Type::GamepadRemoved;
    e.device = id;
    Push(e, framesFromNow);
}

void ScriptedInputSource::GamepadButton(int id, sr::GamepadButton button, bool down, int framesFromNow) {
    InputEvent e;
    e.type = down ? InputEvent::Type::GamepadButtonDown : InputEvent::Type::GamepadButtonUp;
    e.device = id;
    e.code = static_cast<int>(button);
    Push(e, framesFromNow);
}

// The value is passed on as it is, so give it in the event's own range: sticks -1..1 with y up,
// triggers 0..1.
void ScriptedInputSource::GamepadAxis(int id, sr::GamepadAxis axis, float value, int framesFromNow) {
    InputEvent e;
    e.type = InputEvent::Type::GamepadAxisMotion;
    e.device = id;
    e.code = static_cast<int>(axis);
    e.value = value;
    Push(e, framesFromNow);
}

void ScriptedInputSource::Acceleration(const Vector3& g, int framesFromNow) {
    InputEvent e;
    e.type = InputEvent::Type::Acceleration;
    e.vector = g;
    Push(e, framesFromNow);
}

void ScriptedInputSource::Quit(int framesFromNow) {
    InputEvent e;
    e.type = InputEvent::Type::Quit;
    Push(e, framesFromNow);
}

}  // namespace sr
