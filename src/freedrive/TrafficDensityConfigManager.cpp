/*
 * Works out a battle's traffic count from two limits, one rising with wins and one falling with
 * the bot's top speed, and takes the lower.
 */
#include "freedrive/TrafficDensityConfigManager.h"

#include <algorithm>

#include "config/TrafficDensityConfig.h"
#include "matchmaking/WinrateDifficultyManager.h"

namespace sr {

int TrafficDensityConfigManager::GetHighwayBattleTrafficCars(int maxSpeed) const {
    const int wins =
        winrateDifficultyManager != nullptr ? winrateDifficultyManager->GetCurrentHighwayBattleWins() : 0;
    return HighwayBattleTrafficCars(maxSpeed, wins);
}

// With the default values, 300 km/h and 4 wins give an excess of 60, a speed limit of 20 - 4 = 16
// and a cap of 14 (4 is below 5), so 14 cars.
int TrafficDensityConfigManager::HighwayBattleTrafficCars(int maxSpeed, int winsCount) const {
    const int excess = std::min(std::max(maxSpeed - HBSpeedGap, 0), HBSpeedMax);
    int cap = HBMaxCarsLimit;
    // A remote record may carry arrays of different lengths: read only the pairs both have.
    const std::size_t steps = std::min(HBWinsCount.size(), HBMaxCars.size());
    for (std::size_t i = 0; i < steps; ++i) {
        // The first threshold above the wins decides, so HBWinsCount must rise; past the last one
        // the cap stays at HBMaxCarsLimit.
        if (winsCount < HBWinsCount[i]) {
            cap = HBMaxCars[i];
            break;
        }
    }
    const int limit = HBMaxCarsLimit - (HBMaxCarsDiv != 0 ? excess / HBMaxCarsDiv : 0);
    return limit < HBMinCars ? HBMinCars : std::min(cap, limit);
}

void TrafficDensityConfigManager::InitializeFromConfig(const TrafficDensityConfig& config) {
    FDCars = config.FDCars;
    HBMinCars = config.HBMinCars;
    HBMaxCarsLimit = config.HBMaxCarsLimit;
    HBSpeedGap = config.HBSpeedGap;
    HBSpeedMax = config.HBSpeedMax;
    HBMaxCarsDiv = config.HBMaxCarsDiv;
    HBWinsCount = config.HBWinsCount;
    HBMaxCars = config.HBMaxCars;
}

}  // namespace sr
