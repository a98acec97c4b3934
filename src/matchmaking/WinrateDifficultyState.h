#pragma once

#include "platform/store/JsonRecord.h"

namespace sr {

/// The player's battle record and the adaptive opponent strength, stored as
/// JSON under "currentWinrateDifficulty" with these field names as keys.
struct WinrateDifficultyState {
    int CurrentWinsCount = 0;                      ///< battles won (crashes and losses excluded)
    int CurrentCrashesCount = 0;                   ///< battles lost by crashing
    int CurrentTotalRacesCount = 0;                ///< every battle finished
    float CurrentOpponentPrMult = 1.0f;            ///< adaptive opponent multiplier
    float CurrentTournamentOpponentPrMult = 1.0f;  ///< tournament opponent multiplier; never adapts
    float MaxOpponentPRMult = 0.0f;                ///< highest CurrentOpponentPrMult reached
};

SR_JSON_RECORD(WinrateDifficultyState, CurrentWinsCount, CurrentCrashesCount, CurrentTotalRacesCount,
               CurrentOpponentPrMult, CurrentTournamentOpponentPrMult, MaxOpponentPRMult)

}  // namespace sr
