#pragma once

#include "events/BoolEvent.h"
#include "events/IGameEventListener.h"
#include "platform/core/Component.h"

namespace sr {

class Camera;

/// Softens the race camera's picture while a menu lies over it: `enableBlur` raised with true
/// (the pause, the end of a race) blurs it in over `fadeSeconds` of real time, false sharpens it
/// again. It runs on real time, so it moves while the game is frozen.
class CameraBlur : public Component, public ArchitectureTools::Events::IGameEventListener<bool> {
public:
    static constexpr float kFadeSeconds = 0.25f;

    Camera* camera = nullptr;
    float fadeSeconds = kFadeSeconds;
    float strength = 1.0f;  ///< the camera's blur when fully on
    /// The channel the pause controller raises (`GamePauseController::EnableCameraBlur`).
    ArchitectureTools::Events::BoolEvent enableBlur;

    bool blurring() const { return target_ > 0.0f; }

    void OnEventRaised(bool on) override { target_ = on ? strength : 0.0f; }
    void OnEnable() override { enableBlur.RegisterListener(this); }
    void OnDisable() override { enableBlur.UnregisterListener(this); }
    void Update() override;

private:
    float target_ = 0.0f;
};

}  // namespace sr
