/*
 * Builds the table of racer classes and works out the cash and XP for a battle from the ratio of
 * the opponent's rating to the player's. The constructor fills the table, which cash rewards read
 * for the opponent's class; XP rewards don't use it. The multipliers from the rewards config are
 * read at each calculation, and both results pass through WholeSteps, which cuts them down to
 * whole steps.
 */
#include "progression/RacerLevelBalance.h"

#include <cmath>
#include <limits>

#include "car/CarBalanceCalculationTools.h"
#include "platform/core/Log.h"
#include "progression/RewardsConfigHolder.h"

namespace sr {

namespace {
/// trunc(steps) · step as an int; 0 for a count that is not finite or whose product does not fit.
int WholeSteps(float steps, int step) {
    // A playerIndex of 0 makes the ratio infinite or NaN and ends here as a reward of 0;
    // converting such a float to int would be undefined.
    if (!std::isfinite(steps)) return 0;
    const float whole = std::trunc(steps);
    // Compares the count with the limit divided by step, since multiplying first could itself
    // overflow. For a step of 100 the bound is 21474836.
    if (std::abs(whole) > static_cast<float>(std::numeric_limits<int>::max() / step)) return 0;
    return static_cast<int>(whole) * step;
}
}  // namespace

RacerLevelBalance::RacerLevelBalance(const RewardsConfigHolder& holder) : rewardsConfigHolder(holder) {
    CalculateBalance();
}

void RacerLevelBalance::CalculateBalance() {
    RacerLevels.assign(RacerLevelNames.size(), RacerLevel{});
    for (std::size_t i = 0; i < RacerLevels.size(); ++i) {
        RacerLevel& level = RacerLevels[i];
        level.LevelIndex = static_cast<int>(i);
        level.LevelName = RacerLevelNames[i];
        level.PerformanceIndex = PerformanceIndexMult * level.LevelIndex + PerformanceIndexBase;
        // Each row builds on the truncated reward of the row before, so rows must be filled in
        // order. A base of 100 and a factor of 1.5 would give 100, 150, 225, 337.
        level.CashRewardForWin =
            i == 0 ? OpponentWinCreditsBase
                   : static_cast<int>(static_cast<float>(RacerLevels[i - 1].CashRewardForWin) *
                                      OpponentWinCreditsMult);
    }
}

int RacerLevelBalance::CalculateCashReward(int playerIndex, int opponentIndex) const {
    // A rating below 100 is still the weakest class; the class index never leaves the table.
    const int level = CarBalanceCalculationTools::CalculatePerformanceIndex(opponentIndex);
    if (level >= static_cast<int>(RacerLevels.size())) {
        Log::Errorf("RacerLevelBalance CalculateCashReward: no racer level {} (the table has {})", level,
                    RacerLevels.size());
        return 0;
    }
    const float r = static_cast<float>(opponentIndex) / static_cast<float>(playerIndex);
    // The ratio counts squared, favouring stronger opponents. Ratings of 300 against the player's
    // 200 give 1.5; with a class reward of 1000 and a multiplier of 1, x is 22.5, which pays 2200.
    const float x = rewardsConfigHolder.HighwayBattleCashMult *
                    (r * r * static_cast<float>(RacerLevels[level].CashRewardForWin)) / 100.0f;
    return WholeSteps(x, 100);
}

int RacerLevelBalance::CalculateXPReward(bool isWin, int playerIndex, int opponentIndex) const {
    const float r = static_cast<float>(opponentIndex) / static_cast<float>(playerIndex);
    const int base = isWin ? WinXpBase : LoseXpBase;
    const int b = static_cast<int>(static_cast<float>(base) * rewardsConfigHolder.HighwayBattleResultXpMult);
    // XP grows with the cube of the ratio. With r at 1.5 and b at 50, x is 168.75; a tenth of it
    // truncates to 16, which gives 160 XP.
    const float x = r * (r * (r * static_cast<float>(b)));
    return WholeSteps(x / 10.0f, 10);
}

}  // namespace sr
