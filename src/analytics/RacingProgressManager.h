#pragma once

#include <array>
#include <string_view>

namespace sr {

class IAnalyticsService;

/// Milestones of the player's career: battle and cup wins, the hardest rivals
/// met so far and the total free-drive distance, as "RacingProgress:" events.
class RacingProgressManager {
public:
    static constexpr std::array<int, 14> BattleWinsAmounts{1, 2, 3, 4, 5, 10, 20, 50, 100, 200, 300, 500, 750, 1000};
    static constexpr std::array<int, 11> TournamentWinsAmounts{1, 2, 3, 5, 7, 10, 15, 20, 25, 35, 50};
    static constexpr std::array<int, 13> OpponentPRMults{60, 65, 70, 75, 80, 85, 90, 95, 100, 105, 110, 115, 120};
    static constexpr std::array<int, 16> FreeDriveDistances{1, 2,  3,   4,   5,   7,    10,   25,
                                                            50, 100, 250, 500, 1000, 2000, 5000, 10000};

    explicit RacingProgressManager(IAnalyticsService& sdk) : sdk_(sdk) {}

    void BattleWin(int winsCount, int totalRaces);
    void TournamentWin(int winsCount, int totalCupTournaments, std::string_view cupId);
    /// Multipliers as fractions (0.87 for 87 % of the player's rating).
    void OpponentDifficultyGain(float prMult, float prevMaxPrMult, int totalRaces);
    /// Distances in kilometres: the distance before the drive and the drive's own.
    void FreeDriveMilestone(float prevDistanceDriven, float currDistanceDriven, int totalDamageSum);

private:
    IAnalyticsService& sdk_;
};

}  // namespace sr
