#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/BattleRequest.h"
#include "app/TrackHandle.h"

namespace sr {

/// What one headless free drive is asked to be. The car drives itself; the
/// run ends at a wreck, or when the player stops `stopAfter` seconds after the
/// start (a run has no end of its own).
struct FreeDriveRequest {
    TrackHandle track;                     ///< the default handle: the first track
    std::optional<std::string> playerCar;  ///< none: the garage's current car as the save holds it
    int playerStage = 0;                   ///< uniform stage 0..3 of `playerCar`
    float stopAfter = 120.0f;              ///< s of game time from the scene's start
    std::uint64_t seed = kDefaultSeed;
};

/// What a headless free drive ends with.
struct FreeDriveOutcome {
    std::string track;
    std::uint64_t seed = 0;
    std::string playerCar;
    int playerPR = 0;
    std::string endReason;  ///< "crash" or "stopped"
    float distance = 0.0f;  ///< m driven
    int score = 0;
    int closeCalls = 0;
    int collisions = 0;     ///< hits that cost the car health
    int hpUsed = 0;         ///< of 100
    float simulated = 0.0f; ///< s of game time from the scene's start to the end
    int rewardXp = 0;       ///< research experience paid
    int rewardCash = 0;     ///< milestone cash paid
};

}  // namespace sr
