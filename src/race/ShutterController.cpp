/*
 * Fades a screen layer and the master volume together. Opening and closing both run Fade under one
 * routine name, so a new fade replaces the one under way and starts from the opacity reached by
 * then. The setters keep each value in a field before passing it on, so the fades also run without
 * a canvas or an audio system.
 */
#include "race/ShutterController.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/ui/CanvasGroup.h"
#include "race/CountdownController.h"

namespace sr {

namespace {
constexpr float kCountdownSeconds = 3.0f;
constexpr float kGoSeconds = 1.0f;
}  // namespace

void ShutterController::Awake() {
    if (audio == nullptr) audio = engine().FindSystem<AudioSystem>();
}

void ShutterController::Start() {
    SetOpacity(1.0f);
    SetVolume(0.0f);
    SetPaused(true);
}

void ShutterController::ShutterOpen(float delay) {
    StopRoutine("fade");
    StartRoutine(Fade(opacity_, 0.0f, 0.0f, storedVolume, delay), "fade");
}

void ShutterController::ShutterClose(float delay) {
    StopRoutine("fade");
    StartRoutine(Fade(opacity_, 1.0f, volume_, 0.0f, delay), "fade");
}

void ShutterController::OnShutterOpen() {
    ShutterOpen(animationDuration);
    if (countdownController != nullptr) countdownController->StartCountDown(kCountdownSeconds, kGoSeconds);
}

Routine ShutterController::Fade(float fromOpacity, float toOpacity, float fromVolume, float toVolume,
                                float duration) {
    fading_ = true;
    SetVolume(fromVolume);
    // An opening starts at volume 0 but must play while it rises, so the sound is paused here only
    // when both ends are silent.
    SetPaused(fromVolume < kSilent && toVolume < kSilent);
    float elapsed = 0.0f;
    while (elapsed <= duration) {
        elapsed += engine().time().unscaledDeltaTime();
        // With a duration of 0.2, 0.05 s gives t = 0.25. A duration of 0 gives 1 at once and
        // avoids the division.
        const float t = duration > 0.0f ? math::Clamp01(elapsed / duration) : 1.0f;
        SetOpacity(fromOpacity + t * (toOpacity - fromOpacity));
        SetVolume(fromVolume + t * (toVolume - fromVolume));
        if (elapsed > duration) break;  // the last step is shown now, not a frame later
        co_await NextFrame();
    }
    SetVolume(toVolume);
    // Pausing waits for the end of a closing, so the sound is heard fading out.
    if (toVolume < kSilent) SetPaused(true);
    fading_ = false;
}

void ShutterController::SetOpacity(float opacity) {
    opacity_ = opacity;
    if (canvasGroup != nullptr) {
        canvasGroup->alpha = opacity;
        // A clear shutter lets the pointer through to the race overlay.
        canvasGroup->blocksRaycasts = opacity > 0.0f;
    }
}

void ShutterController::SetVolume(float volume) {
    volume_ = volume;
    if (audio != nullptr) audio->SetMasterVolume(volume);
}

void ShutterController::SetPaused(bool paused) {
    paused_ = paused;
    if (audio != nullptr) audio->SetPaused(paused);
}

}  // namespace sr
