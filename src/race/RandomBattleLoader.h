#pragma once

#include <string>

#include "platform/core/Component.h"
#include "race/GarageRaceHooks.h"

namespace sr {

class MeetupManager;
class RaceLoader;

/// The garage's highway-battle button: asks for a track, draws the five rivals for
/// the current car, and hands the track's pre-race scene to the race loader behind
/// the interstitial step.
class RandomBattleLoader : public Component {
public:
    static constexpr const char* kClickFlow = "UserFlow:HighwayBattle";

    void LoadBattle();
    void OnTrackSelected(const std::string& trackName);

    RaceLoader* raceLoader = nullptr;
    MeetupManager* meetupManager = nullptr;
    GarageRaceHooks hooks;
};

}  // namespace sr
