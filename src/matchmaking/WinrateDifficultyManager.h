#pragma once

#include "matchmaking/WinrateDifficultyState.h"
#include "platform/core/Notification.h"

namespace sr {

class PrefStore;
struct GameplayConfig;

/// Keeps the win-rate state: counts every battle result, adapts the opponent
/// multiplier (up after a win, down after a loss, unchanged by a crash) and
/// writes the state to the store after every change. Also carries the
/// battle-wide tuning of the "winrate" record (crash damage, traffic counts).
///
/// A long-lived data asset.
class WinrateDifficultyManager {
public:
    /// Store key of the state's JSON.
    static constexpr const char* kStoreKey = "currentWinrateDifficulty";

    explicit WinrateDifficultyManager(PrefStore& store) : store_(store) {}

    /// Reads the stored state, or creates one starting at `minOpponentPrMult` and stores it.
    void Initialize();
    /// Counts one finished battle. The third argument (the raced ratings' ratio) is not used.
    void AddRaceResult(bool isWin, bool byCrash, float opponentPrMult);
    void Save();
    /// Takes the "winrate" record (per mille values, spreads and counts unscaled).
    void InitializeFromConfig(const GameplayConfig& config);

    float GetCurrentOpponentPrMult() const { return currentState.CurrentOpponentPrMult; }
    float GetCurrentTournamentOpponentPrMult() const { return currentState.CurrentTournamentOpponentPrMult; }
    int GetCurrentHighwayBattleWins() const { return currentState.CurrentWinsCount; }
    float GetCrashDamageMult() const { return crashDamageMult; }
    int GetFreeDriveTrafficCarsAmount() const { return freeDriveTrafficCars; }

    WinrateDifficultyState currentState;

    float crashDamageMult = 1.0f;  ///< scales collision damage in battles and free drives
    float opponentAdaptationStepUp = 0.05f;
    float opponentAdaptationStepDown = 0.15f;
    float minOpponentPrMult = 0.75f;
    float maxOpponentPrMult = 1.35f;
    float prMatchmakingRange = 0.25f;    ///< stored from the configuration; no opponent choice reads it
    float minMatchmakingPrMult = 0.7f;   ///< stored only
    float maxMatchmakingPrMult = 1.15f;  ///< stored only
    float spreadDown = 0.0f;             ///< stored only
    float spreadUp = 50.0f;              ///< stored only
    int minBattleTrafficCars = 5;        ///< stored only
    int maxBattleTrafficCars = 12;       ///< stored only
    int freeDriveTrafficCars = 40;

    /// A battle was won: the new wins count and races count (for analytics).
    Notification<int, int> BattleWon;
    /// The multiplier rose above its highest value so far: new multiplier,
    /// previous highest, races count (for analytics).
    Notification<float, float, int> OpponentDifficultyGained;

private:
    PrefStore& store_;
};

}  // namespace sr
