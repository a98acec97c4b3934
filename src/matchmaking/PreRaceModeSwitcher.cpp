#include "matchmaking/PreRaceModeSwitcher.h"

#include "platform/core/GameObject.h"
#include "tournament/TournamentManager.h"

namespace sr {
namespace {

void Show(GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

}  // namespace

void PreRaceModeSwitcher::Start() {
    showsTournament_ = tournamentManager != nullptr && tournamentManager->isTournamentRace();
    Show(TournamentWorldObjects, showsTournament_);
    Show(TournamentLogics, showsTournament_);
    Show(MeetupWorldObjects, !showsTournament_);
    Show(MeetupLogics, !showsTournament_);
}

}  // namespace sr
