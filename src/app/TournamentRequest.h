#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/BattleOutcome.h"
#include "app/BattleRequest.h"
#include "app/TrackHandle.h"

namespace sr {

/// What one headless cup is asked to be: its three battles on one track, the
/// player's car driving itself, battle k on seed `seed` + k.
struct TournamentRequest {
    TrackHandle track;
    std::optional<std::string> playerCar;  ///< none: the garage's current car as the save holds it
    int playerStage = 0;
    std::optional<std::string> cupId;      ///< none: the cup the car's class may enter
    std::uint64_t seed = kDefaultSeed;
};

/// What a headless cup ends with.
struct TournamentOutcome {
    std::string cupId;
    int cashBet = 0;             ///< taken at entry (0 when a stored run was resumed)
    int startStage = 0;          ///< 0, or the stage a stored run was resumed at
    std::vector<BattleOutcome> battles;
    bool champion = false;
    int cashReward = 0;          ///< the champion's
    int gemReward = 0;
    int cashBefore = 0;          ///< the wallet before the bet
    int cashAfter = 0;
};

}  // namespace sr
