#pragma once

#include <functional>
#include <string>

#include "ui/RaceMode.h"

namespace sr {

/// What the garage's race buttons lean on that lives in other parts of the garage:
/// the interstitial step around races, the track selection and the user-flow counter.
/// The garage scene fills them in; an unset hook is skipped (the track selection
/// then picks nothing, so no race starts).
struct GarageRaceHooks {
    /// Tells the interstitial step what comes next (pre-race, highway battle or not).
    std::function<void(bool isPreRace, bool isHighwayBattle)> setInterstitialContext;
    /// Runs the interstitial step: it closes the shutter, shows an interstitial when one is
    /// due, then raises its after-interstitial event, which the scene connects to the race loader.
    std::function<void()> showInterstitial;
    /// Opens the track selection for a mode; the callback gets the chosen track's scene name,
    /// at most once, and never when the player backs out.
    std::function<void(RaceMode, std::function<void(const std::string&)>)> openTrackSelection;
    /// Counts one occurrence of a user-flow event by its name.
    std::function<void(const std::string&)> recordUserFlow;
};

}  // namespace sr
