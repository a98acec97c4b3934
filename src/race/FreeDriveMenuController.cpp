/*
 * Drives the pause screen and the slow-motion switch of a free drive. Update watches the match:
 * until the run is over it turns input actions into calls to the public methods, and once the run
 * has ended it hides the controls and ignores input. pauseOpen_ records whether the pause screen
 * is up and gates opening, closing and the slow-motion switch.
 */
#include "race/FreeDriveMenuController.h"

#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Text.h"
#include "race/FreeDriveMatchController.h"
#include "race/FreeDriveSessionController.h"
#include "race/GamePauseController.h"

namespace sr {

bool FreeDriveMenuController::RunIsOn() const { return match != nullptr && match->isRaceActive(); }

void FreeDriveMenuController::Start() {
    SetActiveIfPresent(pauseScreen, false);
    SetActiveIfPresent(pauseButton, true);
    SetActiveIfPresent(slowMotionButton, true);
    ShowCaption();
}

void FreeDriveMenuController::OpenPauseScreen() {
    if (pauseOpen_ || !RunIsOn() || pauseController == nullptr) return;
    pauseOpen_ = true;
    // The freeze takes the clock from wherever it is; the thaw brings it back to full speed.
    if (session != nullptr) session->IsSloMo = false;
    ShowCaption();
    pauseController->PauseGame();
    SetActiveIfPresent(pauseScreen, true);
    SetActiveIfPresent(pauseButton, false);
    // The driving controls step aside while paused: under the dimming they would still take touches.
    SetActiveIfPresent(touchControls, false);
    SetActiveIfPresent(slowMotionButton, false);
}

void FreeDriveMenuController::ClosePauseScreen() {
    if (!pauseOpen_) return;
    pauseOpen_ = false;
    SetActiveIfPresent(pauseScreen, false);
    // If the run ended meanwhile, the screen closes but this method neither brings the controls
    // back nor resumes the game.
    if (!RunIsOn()) return;
    SetActiveIfPresent(pauseButton, true);
    SetActiveIfPresent(slowMotionButton, true);
    SetActiveIfPresent(touchControls, true);
    if (pauseController != nullptr) pauseController->ResumeGame();
}

void FreeDriveMenuController::EndRunFromPauseScreen() {
    if (!RunIsOn()) return;
    // The game stays frozen: the end of the run finds it paused and goes straight to the results.
    pauseOpen_ = false;
    SetActiveIfPresent(pauseScreen, false);
    // RunIsOn has already ruled out a null match.
    match->PlayerEndRace();
}

void FreeDriveMenuController::SwitchSlowMotion() {
    if (session == nullptr || !RunIsOn() || pauseOpen_) return;
    // A press during the pause or its ramp is dropped, not kept for later.
    if (pauseController != nullptr && (pauseController->isGamePaused || pauseController->ramping())) return;
    session->SwitchSloMo();
    ShowCaption();
}

void FreeDriveMenuController::ShowCaption() {
    if (slowMotionCaption == nullptr) return;
    const char* caption = session != nullptr && session->IsSloMo ? kSlowMotionOn : kSlowMotionOff;
    if (slowMotionCaption->text != caption) slowMotionCaption->text = caption;
}

void FreeDriveMenuController::Update() {
    // isRaceActive is false both before Initialize and after the end; the car, set by Initialize,
    // tells a finished run from one that hasn't begun.
    if (!runOver_ && match != nullptr && !match->isRaceActive() && match->playerCar != nullptr) {
        runOver_ = true;
        pauseOpen_ = false;
        SetActiveIfPresent(pauseScreen, false);
        SetActiveIfPresent(pauseButton, false);
        SetActiveIfPresent(slowMotionButton, false);
        SetActiveIfPresent(touchControls, false);
    }
    if (runOver_) return;
    // Pause wins when both actions are pressed in the same frame.
    if (ActionPressed(input, "Pause")) {
        if (pauseOpen_) ClosePauseScreen();
        else OpenPauseScreen();
    } else if (ActionPressed(input, "SlowMotion")) {
        SwitchSlowMotion();
    }
}

}  // namespace sr
