#pragma once

#include <vector>

#include "platform/traffic/ITrafficDensitySource.h"

namespace sr {

class WinrateDifficultyManager;
struct TrafficDensityConfig;

/// How many traffic cars the road traffic keeps around the player: a fixed
/// number in free drive; in a battle more as the player wins more, fewer when
/// the bot is very fast. A long-lived data asset; the "trafficdensity" record
/// replaces the values.
class TrafficDensityConfigManager : public ITrafficDensitySource {
public:
    explicit TrafficDensityConfigManager(const WinrateDifficultyManager* winrateDifficulty = nullptr)
        : winrateDifficultyManager(winrateDifficulty) {}

    int GetFreeDriveTrafficCars() const override { return FDCars; }
    /// Traffic cars of a battle whose bot tops out at `maxSpeed` km/h.
    int GetHighwayBattleTrafficCars(int maxSpeed) const override;
    /// The same for a given number of battles won.
    int HighwayBattleTrafficCars(int maxSpeed, int winsCount) const;
    /// Takes the "trafficdensity" record, numbers and arrays copied one to one.
    void InitializeFromConfig(const TrafficDensityConfig& config);

    const WinrateDifficultyManager* winrateDifficultyManager;  ///< source of the wins count
    int FDCars = 40;                                           ///< traffic cars in free drive
    int HBMinCars = 8;                                         ///< fewest in a battle
    int HBMaxCarsLimit = 20;                                   ///< ceiling in a battle
    int HBSpeedGap = 240;   ///< km/h of bot top speed below which speed does not reduce traffic
    int HBSpeedMax = 120;   ///< km/h, largest speed excess counted
    int HBMaxCarsDiv = 15;  ///< km/h of excess per traffic car removed
    std::vector<int> HBWinsCount{2, 3, 5, 10, 15, 20, 25};   ///< wins thresholds, rising
    std::vector<int> HBMaxCars{10, 12, 14, 16, 18, 20, 25};  ///< traffic cars below each threshold
};

}  // namespace sr
