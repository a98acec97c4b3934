#pragma once

#include <vector>

#include "platform/input/IInputSource.h"

struct SDL_Window;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace sr {

/// Input from SDL: the window's keyboard, mouse, touch and close events, game
/// controllers as they are plugged in and out, and the accelerometer when the
/// device has one. Positions are turned into drawable pixels from the
/// bottom-left corner. This is the one place that polls SDL's event queue.
class SdlInputSource : public IInputSource {
public:
    explicit SdlInputSource(SDL_Window* window);
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    void Poll(std::vector<InputEvent>& out) override;
    bool hasAccelerometer() const { return accelerometer_ != nullptr; }

private:
    Vector2 WindowToPixels(float x, float y) const;
    void AddController(int deviceIndex, std::vector<InputEvent>& out);
    void RemoveController(int instanceId, std::vector<InputEvent>& out);

    SDL_Window* window_;
    bool controllersStarted_ = false;
    bool sensorsStarted_ = false;
    struct Controller {
        _SDL_GameController* handle;
        int instanceId;
    };
    std::vector<Controller> controllers_;
    _SDL_Sensor* accelerometer_ = nullptr;
};

}  // namespace sr
