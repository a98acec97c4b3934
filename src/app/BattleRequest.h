#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/TrackHandle.h"

namespace sr {

/// The seed of every headless run that is given none (`--seed` overrides it).
inline constexpr std::uint64_t kDefaultSeed = 1;

/// What one headless battle is asked to be.
struct BattleRequest {
    TrackHandle track;                       ///< the default handle: the first track
    std::optional<std::string> playerCar;    ///< none: the garage's current car as the save holds it
    int playerStage = 0;                     ///< uniform stage 0..3 of `playerCar`
    std::optional<std::string> opponentCar;  ///< none: the current rival
    int opponentStage = 0;
    std::optional<int> rival;  ///< rival 0..4 instead of the stored current rival
    std::uint64_t seed = kDefaultSeed;
};

}  // namespace sr
