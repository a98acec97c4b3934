/*
 * Activates one of two pairs of scene objects, tournament or meetup, and deactivates the other;
 * without a tournament manager the meetup pair is chosen.
 */
#include "matchmaking/PreRaceModeSwitcher.h"

#include "platform/core/GameObject.h"
#include "tournament/TournamentManager.h"

namespace sr {
void PreRaceModeSwitcher::Start() {
    showsTournament_ = tournamentManager != nullptr && tournamentManager->isTournamentRace();
    SetActiveIfPresent(TournamentWorldObjects, showsTournament_);
    SetActiveIfPresent(TournamentLogics, showsTournament_);
    SetActiveIfPresent(MeetupWorldObjects, !showsTournament_);
    SetActiveIfPresent(MeetupLogics, !showsTournament_);
}

}  // namespace sr
