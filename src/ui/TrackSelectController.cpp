/*
 * Opens the track menu for a race mode, holds the opener's callback until a track is chosen or the
 * player backs out, and raises the channels that set the layout around it. ActivateTrackSelectMenu
 * and OnMenuBackPress mirror each other through raceMode: what one hides or disables for a mode,
 * the other restores, so the mode must not change while the menu is open.
 */
#include "ui/TrackSelectController.h"

#include "events/VoidEvent.h"
#include "events/VoidListener.h"
#include "platform/core/GameObject.h"

namespace sr {
namespace {

void Raise(ArchitectureTools::Events::VoidEvent* channel) {
    if (channel != nullptr) channel->Raise();
}

}  // namespace

void TrackSelectController::ActivateTrackSelectMenu(RaceMode currentRaceMode, Callback callback) {
    // Becoming active raises the layout of the mode held so far; the mode's own request follows.
    gameObject().SetActive(true);
    raceMode = currentRaceMode;
    // Callbacks add up: opening twice without a choice or a back leaves both waiting, and one
    // choice calls both. An empty callback would throw when called, so it is not stored.
    if (callback) onTrackSelected.push_back(std::move(callback));
    switch (raceMode) {
        case RaceMode::TestDrive:
            Raise(ActivateFullMenu);
            if (carMenuOnBackPressListener != nullptr) carMenuOnBackPressListener->SetEnabled(false);
            break;
        case RaceMode::Tournament:
            Raise(ActivateNoBackMenu);
            SetActiveIfPresent(TournamentMenu, false);
            break;
        case RaceMode::HighwayBattle:
        case RaceMode::FreeDrive:
            SetActiveIfPresent(RaceModeMenu, false);
            break;
    }
}

void TrackSelectController::OnEnable() {
    Raise(raceMode == RaceMode::Tournament ? ActivateNoBackMenu : ActivateFullMenu);
}

void TrackSelectController::OnMenuBackPress() {
    switch (raceMode) {
        case RaceMode::TestDrive:
            if (carMenuOnBackPressListener != nullptr) carMenuOnBackPressListener->SetEnabled(true);
            Raise(ActivateCarSelectMenu);
            break;
        case RaceMode::Tournament:
            SetActiveIfPresent(TournamentMenu, true);
            break;
        case RaceMode::HighwayBattle:
        case RaceMode::FreeDrive:
            SetActiveIfPresent(RaceModeMenu, true);
            break;
    }
    onTrackSelected.clear();
    gameObject().SetActive(false);
}

void TrackSelectController::OnTrackSelected(const std::string& trackName) {
    // Cleared before the call: a receiver that loads a scene or reopens the selection starts afresh.
    std::vector<Callback> receivers;
    // The loop runs over a local list, so a receiver may add a callback without invalidating it.
    receivers.swap(onTrackSelected);
    for (const Callback& receiver : receivers) receiver(trackName);
}

}  // namespace sr
