/*
 * Moves an opponent strength multiplier up and down with race results and keeps it, with the race
 * counts, in the preference store. Initialize loads or creates the state, and AddRaceResult
 * changes it, notifies listeners and saves. A newly created state starts at the minimum
 * multiplier, so InitializeFromConfig affects that start only if it runs first.
 */
#include "matchmaking/WinrateDifficultyManager.h"

#include <algorithm>
#include <string>

#include "config/GameplayConfig.h"
#include "platform/store/PrefStore.h"

namespace sr {

void WinrateDifficultyManager::Initialize() {
    if (store_.HasKey(kStoreKey)) {
        // Keys missing from an older or damaged text keep the record's defaults.
        FromJson(store_.GetString(kStoreKey), currentState, kStoreKey);
        return;
    }
    currentState = WinrateDifficultyState{};
    currentState.CurrentOpponentPrMult = minOpponentPrMult;
    currentState.CurrentTournamentOpponentPrMult = 1.0f;
    Save();
}

void WinrateDifficultyManager::AddRaceResult(bool isWin, bool byCrash, float /*opponentPrMult*/) {
    WinrateDifficultyState& s = currentState;
    s.CurrentTotalRacesCount += 1;
    // The crash test comes first, so a crash counts as one even when isWin is true. With the
    // default steps, a multiplier of 1.0 becomes 1.05 after a win and 0.85 after a loss, and a win
    // at 1.33 is capped at 1.35.
    if (byCrash) {
        s.CurrentCrashesCount += 1;
    } else if (isWin) {
        s.CurrentOpponentPrMult += opponentAdaptationStepUp;
        s.CurrentWinsCount += 1;
        BattleWon.Invoke(s.CurrentWinsCount, s.CurrentTotalRacesCount);
    } else {
        s.CurrentOpponentPrMult -= opponentAdaptationStepDown;
    }
    // min/max rather than std::clamp: a remote record may give a minimum above the maximum.
    s.CurrentOpponentPrMult =
        std::min(std::max(s.CurrentOpponentPrMult, minOpponentPrMult), maxOpponentPrMult);
    // The stored highest value starts at 0, so the first result recorded also raises this
    // notification, even a loss.
    if (s.MaxOpponentPRMult < s.CurrentOpponentPrMult) {
        OpponentDifficultyGained.Invoke(s.CurrentOpponentPrMult, s.MaxOpponentPRMult,
                                        s.CurrentTotalRacesCount);
        s.MaxOpponentPRMult = s.CurrentOpponentPrMult;
    }
    Save();
}

// A configured step of 50 becomes 0.05. New limits leave the current multiplier as it is until the
// next AddRaceResult clamps it.
void WinrateDifficultyManager::InitializeFromConfig(const GameplayConfig& config) {
    constexpr float kPerMille = 1000.0f;
    crashDamageMult = static_cast<float>(config.Dmg) / kPerMille;
    opponentAdaptationStepUp = static_cast<float>(config.ASU) / kPerMille;
    opponentAdaptationStepDown = static_cast<float>(config.ASD) / kPerMille;
    minOpponentPrMult = static_cast<float>(config.MinPr) / kPerMille;
    maxOpponentPrMult = static_cast<float>(config.MaxPr) / kPerMille;
    prMatchmakingRange = static_cast<float>(config.RngPr) / kPerMille;
    minMatchmakingPrMult = static_cast<float>(config.MinPrMult) / kPerMille;
    maxMatchmakingPrMult = static_cast<float>(config.MaxPrMult) / kPerMille;
    spreadDown = static_cast<float>(config.SprdDwn);
    spreadUp = static_cast<float>(config.SprdUp);
    minBattleTrafficCars = config.HbMinT;
    maxBattleTrafficCars = config.HbMaxT;
    freeDriveTrafficCars = config.FdT;
}

void WinrateDifficultyManager::Save() { store_.SetString(kStoreKey, ToJson(currentState, kStoreKey)); }

}  // namespace sr
