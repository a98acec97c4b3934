/*
 * Turns per-car progress into design events, and sends nothing while the service is not
 * collecting. Race counts are matched exactly against a list, whereas research points and distance
 * are compared before and after a change, so one large step can send several events. No state is
 * kept here, so callers must supply correct earlier totals.
 */
#include "analytics/CarsExplorationManager.h"

#include <string>

#include "analytics/AnalyticsThresholds.h"
#include "platform/services/IAnalyticsService.h"

namespace sr {

namespace {
// Joins the parts with colons: car id "a" and "CarBought" give "CarsExploration:a:CarBought".
std::string CarEvent(std::string_view carId, std::string_view what) {
    return "CarsExploration:" + std::string(carId) + ":" + std::string(what);
}
}  // namespace

void CarsExplorationManager::CarBought(std::string_view carId, int playersCarAmount) {
    if (!sdk_.IsCollecting()) return;
    sdk_.DesignEvent(CarEvent(carId, "CarBought"), playersCarAmount);
}

void CarsExplorationManager::MaxUpgradeReached(std::string_view carId) {
    if (!sdk_.IsCollecting()) return;
    sdk_.DesignEvent(CarEvent(carId, "MaxUpgradeReached"));
}

void CarsExplorationManager::RacesDone(std::string_view carId, int racesCount, int winsCount) {
    if (!sdk_.IsCollecting()) return;
    // Only an exact match counts, so callers have to report after every race: a jump from 3 to 6
    // would never send the event for 5.
    if (!AnalyticsThresholds::IsListed(RacesDoneAmounts, racesCount)) return;
    sdk_.DesignEvent(CarEvent(carId, "RacesDone:" + std::to_string(racesCount) + "_Races"), winsCount);
}

void CarsExplorationManager::UpgradesResearched(std::string_view carId, int prevRpUsed, int newResearchAmount) {
    if (!sdk_.IsCollecting()) return;
    // One operand is widened to double before adding, so the sum cannot overflow int.
    AnalyticsThresholds::ForEachCrossed(RPUsageAmounts, prevRpUsed,
                                        static_cast<double>(prevRpUsed) + newResearchAmount, [&](int t) {
                                            sdk_.DesignEvent(CarEvent(carId, "ResearchUsage:" + std::to_string(t) + "_RP"));
                                        });
}

void CarsExplorationManager::FreeDriveMilestone(std::string_view carId, float prevDistanceDriven,
                                                float currDistanceDriven, int totalDamageSum) {
    if (!sdk_.IsCollecting()) return;
    // The current distance is the drive's own; the milestone compares the totals before and after it.
    const float after = prevDistanceDriven + currDistanceDriven;
    // A drive of 6 km on top of 4.5 km gives 10.5, which sends the events for 5 and 10, both with
    // the same damage sum.
    AnalyticsThresholds::ForEachCrossed(FreeDriveDistances, prevDistanceDriven, after, [&](int d) {
        sdk_.DesignEvent(CarEvent(carId, "FreeDriveDistance:" + std::to_string(d) + "_KM"), totalDamageSum);
    });
}

}  // namespace sr
