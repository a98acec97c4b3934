#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "ui/RaceMode.h"

namespace ArchitectureTools::Events {
class VoidEvent;
class VoidListener;
}  // namespace ArchitectureTools::Events

namespace sr {

/// The track selection before a race: opened by whoever starts the race (the
/// battle and free-drive loaders, the tournament menu, a test drive) with a
/// callback, which receives the chosen track's scene name once. Backing out
/// drops the callback, so a later choice never starts the earlier caller's race.
/// It tells the top bar through the layout channels which buttons to show.
class TrackSelectController : public Component {
public:
    using Callback = std::function<void(const std::string&)>;

    /// Shows the selection for `currentRaceMode`; `callback` gets the chosen scene name.
    void ActivateTrackSelectMenu(RaceMode currentRaceMode, Callback callback);
    /// The back action: the menu the selection was opened from shows again and the callback is dropped.
    void OnMenuBackPress();
    /// Hands `trackName` (a scene name) to the waiting callbacks, then forgets them.
    void OnTrackSelected(const std::string& trackName);

    void OnEnable() override;

    RaceMode raceMode = RaceMode::HighwayBattle;
    bool HasPendingSelection() const { return !onTrackSelected.empty(); }

    ArchitectureTools::Events::VoidEvent* ActivateNoBackMenu = nullptr;
    ArchitectureTools::Events::VoidEvent* ActivateFullMenu = nullptr;
    ArchitectureTools::Events::VoidEvent* ActivateCarSelectMenu = nullptr;
    GameObject* RaceModeMenu = nullptr;   ///< the garage's race buttons behind the selection
    GameObject* TournamentMenu = nullptr; ///< the cups behind a tournament's selection
    /// The car menu's back listener, off while a test drive's track is chosen.
    ArchitectureTools::Events::VoidListener* carMenuOnBackPressListener = nullptr;

private:
    std::vector<Callback> onTrackSelected;
};

}  // namespace sr
