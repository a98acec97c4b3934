#include "ads/AdFrequencyManager.h"

#include "config/AdFrequencyManagerConfig.h"

namespace sr {

void AdFrequencyManager::InitializeFromConfig(const AdFrequencyManagerConfig& config) {
    cashRewardForVideoAd = config.RwC;
    gemsRewardForVideoAd = config.RwG;
    minInterval = static_cast<float>(config.Int);
    preHBInterFreq = config.PrHbF;
    postHBInterFreq = config.PsHbF;
    preFDInterFreq = config.PrFdF;
    postFDInterFreq = config.PsFdF;
}

bool AdFrequencyManager::Decide(int frequency, int& counter) const {
    if (frequency <= 0) return false;  // 0 switches the placement off; a negative one from a bad record too
    // A due placement keeps its count when the interval refuses, so the next opportunity asks again.
    if (counter + 1 >= frequency) return IntervalDone();
    ++counter;
    return false;
}

void AdFrequencyManager::Shown(int& counter) {
    counter = 0;
    UpdateLastTimeShown();
}

}  // namespace sr
