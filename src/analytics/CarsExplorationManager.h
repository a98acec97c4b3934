#pragma once

#include <array>
#include <string_view>

namespace sr {

class IAnalyticsService;

/// Milestones of each car: bought, fully upgraded, races done, research points
/// used and free-drive distance, as "CarsExploration:" + car id + ... events.
class CarsExplorationManager {
public:
    static constexpr std::array<int, 9> RacesDoneAmounts{1, 2, 3, 5, 10, 25, 50, 100, 250};
    static constexpr std::array<int, 8> RPUsageAmounts{1, 2, 3, 5, 15, 30, 50, 100};
    static constexpr std::array<int, 11> FreeDriveDistances{1, 2, 3, 5, 10, 25, 50, 100, 250, 500, 1000};

    explicit CarsExplorationManager(IAnalyticsService& sdk) : sdk_(sdk) {}

    void CarBought(std::string_view carId, int playersCarAmount);
    void MaxUpgradeReached(std::string_view carId);
    void RacesDone(std::string_view carId, int racesCount, int winsCount);
    void UpgradesResearched(std::string_view carId, int prevRpUsed, int newResearchAmount);
    /// Distances in kilometres.
    void FreeDriveMilestone(std::string_view carId, float prevDistanceDriven, float currDistanceDriven,
                            int totalDamageSum);

private:
    IAnalyticsService& sdk_;
};

}  // namespace sr
