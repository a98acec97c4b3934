#pragma once

#include <deque>
#include <vector>

#include "platform/input/IInputSource.h"
#include "platform/input/InputCodes.h"

namespace sr {

/// Input for headless runs and tests: events queued by code, delivered at
/// the next poll, or a given number of polls (frames) later.
class ScriptedInputSource : public IInputSource {
public:
    void Poll(std::vector<InputEvent>& out) override;

    /// Queues an event `framesFromNow` polls ahead (0: the next poll).
    void Push(const InputEvent& event, int framesFromNow = 0);

    void KeyDown(Key key, int framesFromNow = 0) {
        Push(InputEvent::Keyboard(static_cast<int>(key), true), framesFromNow);
    }
    void KeyUp(Key key, int framesFromNow = 0) {
        Push(InputEvent::Keyboard(static_cast<int>(key), false), framesFromNow);
    }
    void MouseMove(const Vector2& position, int framesFromNow = 0);
    void MouseButton(MouseButton button, bool down, const Vector2& position, int framesFromNow = 0);
    void Touch(int finger, InputEvent::Type phase, const Vector2& position, int framesFromNow = 0);
    void GamepadAdded(int id, int framesFromNow = 0);
    void GamepadRemoved(int id, int framesFromNow = 0);
    void GamepadButton(int id, GamepadButton button, bool down, int framesFromNow = 0);
    void GamepadAxis(int id, GamepadAxis axis, float value, int framesFromNow = 0);
    void Acceleration(const Vector3& g, int framesFromNow = 0);
    void Quit(int framesFromNow = 0);

    bool empty() const { return queue_.empty(); }

private:
    struct Scheduled {
        long long frame;
        InputEvent event;
    };
    std::deque<Scheduled> queue_;
    long long frame_ = 0;
};

}  // namespace sr
