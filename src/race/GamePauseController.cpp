/*
 * Moves time scale and master volume together between running and frozen, one step per frame. The
 * public calls set the paused flag and the blur, then start a Freeze or Thaw routine; both run
 * under one routine name, so a new ramp replaces the one in progress. storedVolume is the level
 * both ramps work from, and it is never overwritten here.
 */
#include "race/GamePauseController.h"

#include <algorithm>

#include "events/BoolEvent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace sr {

void GamePauseController::Awake() {
    if (audio == nullptr) audio = engine().FindSystem<AudioSystem>();
    if (audio != nullptr) volume_ = audio->masterVolume();
}

void GamePauseController::PauseGame() {
    Blur(true);
    PauseGame(kPauseRamp);
    isGamePaused = true;
}

void GamePauseController::ResumeGame() {
    isGamePaused = false;
    Blur(false);
    UnpauseGame(kPauseRamp);
}

void GamePauseController::EndRace() {
    // Freezing again would start a new ramp near full speed, so an already frozen game would
    // briefly run and sound again.
    if (isGamePaused) return;
    Blur(true);
    PauseGame(kEndRaceRamp);
    isGamePaused = true;
}

void GamePauseController::PauseGame(float waitTime) {
    StopRoutine("ramp");
    StartRoutine(Freeze(waitTime), "ramp");
}

void GamePauseController::UnpauseGame(float waitTime) {
    StopRoutine("ramp");
    StartRoutine(Thaw(waitTime), "ramp");
}

Routine GamePauseController::Freeze(float waitTime) {
    ramping_ = true;
    const float startVolume = storedVolume;
    Time& time = engine().time();
    float elapsed = 0.0f;
    // A wait of zero or less skips the loop, which also avoids the division, and goes straight to
    // the end state.
    while (elapsed < waitTime) {
        elapsed += time.unscaledDeltaTime();
        // After 0.15 s of a 0.3 s ramp a is 0.5, giving half speed and half volume.
        const float a = std::clamp(elapsed / waitTime, kFrozenTimeScale, 1.0f);
        time.SetTimeScale(1.0f - a);
        SetVolume((1.0f - a) * startVolume);
        co_await NextFrame();
    }
    SetVolume(0.0f);
    SetPaused(true);
    // The last ramp step can reach exactly 0, so the small frozen scale is put back here.
    time.SetTimeScale(kFrozenTimeScale);
    ramping_ = false;
}

Routine GamePauseController::Thaw(float waitTime) {
    ramping_ = true;
    const float targetVolume = storedVolume;
    Time& time = engine().time();
    // Sound resumes before the ramp so that the rising volume can be heard.
    SetPaused(false);
    float elapsed = 0.0f;
    while (elapsed < waitTime) {
        elapsed += time.unscaledDeltaTime();
        const float a = std::clamp(elapsed / waitTime, kFrozenTimeScale, 1.0f);
        time.SetTimeScale(a);
        SetVolume(a * targetVolume);
        co_await NextFrame();
    }
    SetVolume(targetVolume);
    time.SetTimeScale(1.0f);
    ramping_ = false;
}

void GamePauseController::Blur(bool on) {
    if (EnableCameraBlur != nullptr) EnableCameraBlur->Raise(on);
}

void GamePauseController::SetVolume(float volume) {
    volume_ = volume;
    if (audio != nullptr) audio->SetMasterVolume(volume);
}

void GamePauseController::SetPaused(bool paused) {
    paused_ = paused;
    if (audio != nullptr) audio->SetPaused(paused);
}

}  // namespace sr
