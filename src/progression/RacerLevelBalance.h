#pragma once

#include <string>
#include <vector>

#include "progression/RacerLevel.h"

namespace sr {

struct RewardsConfigHolder;

/// The racer levels (one per performance class, "F" up to "X") and the formulas
/// for the cash and experience a highway battle pays, from the ratings of the
/// two cars. A long-lived data asset; the table is built from the class names
/// when the asset is made.
///
/// All arithmetic is single precision and truncates toward zero, as the stored
/// figures were balanced that way (level 2 pays 1689, not 1690).
class RacerLevelBalance {
public:
    static constexpr int PerformanceIndexBase = 150;
    static constexpr int PerformanceIndexMult = 100;
    static constexpr int OpponentWinCreditsBase = 1000;
    static constexpr float OpponentWinCreditsMult = 1.3f;
    static constexpr int WinXpBase = 600;   ///< experience of a win at equal ratings
    static constexpr int LoseXpBase = 150;  ///< experience of a loss at equal ratings

    explicit RacerLevelBalance(const RewardsConfigHolder& rewardsConfigHolder);

    /// Rebuilds `RacerLevels` from `RacerLevelNames`.
    void CalculateBalance();

    /// Cash for winning a battle: the opponent class's cash scaled by the square
    /// of the ratings' ratio and the cash multiplier, in whole hundreds. The
    /// arguments are the performance ratings of the player's and the opponent's cars.
    int CalculateCashReward(int playerIndex, int opponentIndex) const;
    /// Experience for a battle, won or lost: the outcome's base scaled by the cube
    /// of the ratings' ratio and the experience multiplier, in whole tens.
    int CalculateXPReward(bool isWin, int playerIndex, int opponentIndex) const;

    const RewardsConfigHolder& rewardsConfigHolder;
    std::vector<std::string> RacerLevelNames{"F", "E", "D", "C", "B", "A", "S", "R", "X"};
    std::vector<RacerLevel> RacerLevels;
};

}  // namespace sr
