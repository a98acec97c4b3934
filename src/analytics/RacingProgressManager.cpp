/*
 * Reports career milestones as design events while the service is collecting. Wins must hit a
 * listed count exactly; rival difficulty and distance report every threshold passed between the
 * old and the new value. The earlier values come from the caller, as nothing is remembered here.
 */
#include "analytics/RacingProgressManager.h"

#include <string>

#include "analytics/AnalyticsThresholds.h"
#include "platform/services/IAnalyticsService.h"

namespace sr {

void RacingProgressManager::BattleWin(int winsCount, int totalRaces) {
    if (!sdk_.IsCollecting()) return;
    if (!AnalyticsThresholds::IsListed(BattleWinsAmounts, winsCount)) return;
    sdk_.DesignEvent("RacingProgress:BattleWins:" + std::to_string(winsCount) + "_Wins", totalRaces);
}

void RacingProgressManager::TournamentWin(int winsCount, int totalCupTournaments, std::string_view cupId) {
    if (!sdk_.IsCollecting()) return;
    if (!AnalyticsThresholds::IsListed(TournamentWinsAmounts, winsCount)) return;
    sdk_.DesignEvent("RacingProgress:TournamentWins:" + std::string(cupId) + ":" + std::to_string(winsCount) + "_Wins",
                     totalCupTournaments);
}

void RacingProgressManager::OpponentDifficultyGain(float prMult, float prevMaxPrMult, int totalRaces) {
    if (!sdk_.IsCollecting()) return;
    // In percent, single precision as the multipliers themselves: 0.85 is 85, not 84.99.
    const float before = prevMaxPrMult * 100.0f;
    const float now = prMult * 100.0f;
    // A previous best of 0.72 and a new 0.87 become 72 and 87, which reports 75, 80 and 85. A
    // multiplier no higher than the previous best crosses nothing, so easier rivals send no event.
    AnalyticsThresholds::ForEachCrossed(OpponentPRMults, before, now, [&](int m) {
        sdk_.DesignEvent("RacingProgress:DifficultyGains:" + std::to_string(m) + "_PR", totalRaces);
    });
}

void RacingProgressManager::FreeDriveMilestone(float prevDistanceDriven, float currDistanceDriven,
                                               int totalDamageSum) {
    if (!sdk_.IsCollecting()) return;
    const float after = prevDistanceDriven + currDistanceDriven;
    // The lower bound is exclusive and the upper inclusive: going from 3 to 5 km reports 4 and 5,
    // and the next drive, starting at 5, does not report 5 again.
    AnalyticsThresholds::ForEachCrossed(FreeDriveDistances, prevDistanceDriven, after, [&](int d) {
        sdk_.DesignEvent("RacingProgress:FreeDriveDistance:" + std::to_string(d) + "_KM", totalDamageSum);
    });
}

}  // namespace sr
