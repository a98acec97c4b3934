#pragma once

#include "vehicle/DriverBindings.h"
#include "vehicle/DriverInputSource.h"

struct _SDL_GameController;

namespace sr {

/// Keyboard and game-controller driving through SDL2, read by polling.
///
/// Keys: W or Up throttle, S or Down brake, A/Left and D/Right steer, Space
/// handbrake, Left Shift clutch, E gear up, Q gear down. Game controller:
/// right trigger throttle, left trigger brake, left stick steer, A handbrake,
/// X clutch, right shoulder gear up, left shoulder gear down. The first game
/// controller found is opened when it appears and closed when it goes.
///
/// SDL must be initialised with its video (keyboard) and game-controller
/// parts and its events pumped each frame; without that the source reports nothing.
class SdlDriverInputSource : public DriverInputSource {
public:
    SdlDriverInputSource() = default;
    ~SdlDriverInputSource() override;
    SdlDriverInputSource(const SdlDriverInputSource&) = delete;
    SdlDriverInputSource& operator=(const SdlDriverInputSource&) = delete;

    bool ReadActions(DriverActions& actions) override;

private:
    DriverKeys ReadKeys() const;
    DriverPad ReadPad();
    void OpenFirstController();

    DriverBindings bindings_;
    _SDL_GameController* controller_ = nullptr;
};

}  // namespace sr
