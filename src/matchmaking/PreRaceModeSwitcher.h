#pragma once

#include "platform/core/Component.h"

namespace sr {

class TournamentManager;

/// Decides, as the pre-race scene starts, which screen it shows: a cup run under
/// way gets the tournament pre-race (the player's car facing the stage's opponent,
/// a countdown, then the race), anything else the meetup of the five rivals.
/// Built first in its scene, so the screen it hides never starts.
class PreRaceModeSwitcher : public Component {
public:
    void Start() override;
    /// True when the tournament pre-race shows.
    bool showsTournament() const { return showsTournament_; }

    GameObject* TournamentWorldObjects = nullptr;
    GameObject* TournamentLogics = nullptr;
    GameObject* MeetupWorldObjects = nullptr;
    GameObject* MeetupLogics = nullptr;
    const TournamentManager* tournamentManager = nullptr;

private:
    bool showsTournament_ = false;
};

}  // namespace sr
