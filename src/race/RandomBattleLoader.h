#pragma once

#include <string>

#include "platform/core/Component.h"
#include "race/GarageRaceHooks.h"

namespace sr {

class MeetupManager;
class RaceLoader;
class TournamentManager;

/// The garage's highway-battle button: asks for a track, draws the five rivals for
/// the current car, and hands the track's pre-race scene to the race loader behind
/// the interstitial step. A cup run under way waits meanwhile: this race is a highway battle.
class RandomBattleLoader : public Component {
public:
    static constexpr const char* kClickFlow = "UserFlow:HighwayBattle";

    void LoadBattle();
    void OnTrackSelected(const std::string& trackName);

    RaceLoader* raceLoader = nullptr;
    MeetupManager* meetupManager = nullptr;
    TournamentManager* tournamentManager = nullptr;  ///< told that the next race is not the cup's
    GarageRaceHooks hooks;
};

}  // namespace sr
