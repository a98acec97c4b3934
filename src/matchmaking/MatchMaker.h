#pragma once

#include <memory>
#include <optional>
#include <string>

#include "car/CarBalanceCalculationTools.h"
#include "car/CarData.h"
#include "car/CarSetupState.h"

namespace sr {

class CarList;
class CarPerformancePresetWrapper;
class MeetupConfigManager;
class PlayerCarList;
class Random;
class TournamentManager;
class WinrateDifficultyManager;
struct CarSpecs;

/// Draws the tournament opponent of each cup race from the cup's rating range:
/// the window sits where the player stands inside the cup and moves up from
/// race to race, never below the previous opponent.
///
/// A long-lived data asset.
class MatchMaker {
public:
    MatchMaker(const MeetupConfigManager& config, const CarList& opponents, Random& random,
               WinrateDifficultyManager* winrateDifficultyManager = nullptr);
    ~MatchMaker();
    MatchMaker(const MatchMaker&) = delete;
    MatchMaker& operator=(const MatchMaker&) = delete;

    /// The player's current car (the garage's current car).
    void SetPlayersCar(const CarSetupState& playersSetupState);
    /// Takes the garage's current car as the player's car, when there is a garage.
    bool RefreshPlayerData();

    PlayerCarList* ActivePlayerCarList = nullptr;  ///< the garage; may be null (then set the car directly)

    /// The rating window of tournament race `raceIndex` for a player rated
    /// `playerPR` in a cup rated `cupMinPR`..`cupMaxPR`, never starting below
    /// `floorPR` (the previous opponent's rating). Logs the clamps it makes.
    PerformanceRange TournamentWindow(int raceIndex, int playerPR, int cupMinPR, int cupMaxPR,
                                      int floorPR) const;

    /// Draws the opponent of tournament race `raceIndex` (0..2) in a cup rated
    /// `cupMinPR`..`cupMaxPR`. A window without a preset leaves no opponent (logged).
    const CarSetupState* UpdateCurrentOpponentTournament(int raceIndex, int cupMinPR, int cupMaxPR);

    /// The opponent of the run's current stage (`tournamentManager.currentWinStreak`):
    /// drawn from the cup's range the first time a stage asks, then kept with the
    /// run, so asking again or after a restart races the same car. Null (logged)
    /// when no run is in progress or the window holds no preset.
    const CarSetupState* GetNewOpponent();

    const CarSetupState* GetCurrentOpponent() const {
        return opponentsCarSetupState ? &*opponentsCarSetupState : nullptr;
    }
    int GetPlayersPR() const { return playersCarSetupState ? playersCarSetupState->PerformanceRating : 0; }
    int GetOpponentsPR() const {
        return opponentsCarSetupState ? opponentsCarSetupState->PerformanceRating : 0;
    }

    WinrateDifficultyManager* winrateDifficultyManager;
    TournamentManager* tournamentManager = nullptr;  ///< the run whose opponents are drawn
    const CarSpecs* playersCarSpecs = nullptr;
    std::optional<CarSetupState> playersCarSetupState;
    const CarPerformancePresetWrapper* currentOpponentData = nullptr;
    std::optional<CarSetupState> opponentsCarSetupState;  ///< the tournament opponent

private:
    /// Makes the preset of `carId` at `stage` the current opponent; false when the catalogue has none.
    bool RestoreOpponent(const std::string& carId, int stage);

    const MeetupConfigManager& config_;
    const CarList& opponents_;
    Random& random_;
    std::unique_ptr<CarData> opponentCarData_;
};

}  // namespace sr
