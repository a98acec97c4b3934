/*
 * Drives the race overlay by setting the camera blur and the displays' active states outright
 * rather than toggling them, so the same call made twice leaves the same displays on.
 */
#include "race/RaceModeUISwitcher.h"

#include "events/BoolEvent.h"

namespace sr {

// A display the scene has not set is skipped, and the others still switch.
void RaceModeUISwitcher::Show(GameObject* display, bool shown) {
    if (display != nullptr) display->SetActive(shown);
}

void RaceModeUISwitcher::Blur(bool on) {
    if (activateCameraBlur != nullptr) activateCameraBlur->Raise(on);
}

void RaceModeUISwitcher::SetRaceDisplay() {
    Blur(false);
    Show(raceDisplay, true);
    Show(bestRunPauseDisplay, false);
    Show(freestylePauseDisplay, false);
    Show(resultsDisplay, false);
}

void RaceModeUISwitcher::SetPauseDisplay(bool isFreestyle) {
    Blur(true);
    Show(raceDisplay, false);
    Show(bestRunPauseDisplay, !isFreestyle);
    Show(freestylePauseDisplay, isFreestyle);
    Show(resultsDisplay, false);
}

void RaceModeUISwitcher::SetResultsDisplay() {
    Blur(true);
    Show(raceDisplay, false);
    Show(bestRunPauseDisplay, false);
    Show(resultsDisplay, true);
}

}  // namespace sr
