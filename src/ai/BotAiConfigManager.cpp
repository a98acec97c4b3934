#include "ai/BotAiConfigManager.h"

#include <algorithm>
#include <cmath>

namespace sr {

float BotAiConfigManager::DamagePerSecond(float distance) const {
    const float term = std::pow(std::max(distance, 0.0f), DistanceToOpponentPower);
    // min/max rather than std::clamp: a remote record may give a minimum above the maximum.
    return DistanceMult * std::min(std::max(term, MinDistanceBase), MaxDistance);
}

}  // namespace sr
