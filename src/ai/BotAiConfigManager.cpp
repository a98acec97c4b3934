/*
 * Turns the battle's tuning into two answers, the damage rate for a gap and the steering drag cap
 * for a power-to-weight, and replaces most of that tuning from a record of integers.
 */
#include "ai/BotAiConfigManager.h"

#include <algorithm>
#include <cmath>

#include "config/BotAiConfig.h"

namespace sr {

float BotAiConfigManager::DamagePerSecond(float distance) const {
    // A negative gap counts as 0, because a fractional power of a negative number is NaN.
    const float term = std::pow(std::max(distance, 0.0f), DistanceToOpponentPower);
    // min/max rather than std::clamp: a remote record may give a minimum above the maximum.
    return DistanceMult * std::min(std::max(term, MinDistanceBase), MaxDistance);
}

float BotAiConfigManager::SteeringDragMaxFor(float powerToWeight) const {
    // The negated comparison also sends a NaN power-to-weight to the plain cap.
    if (SteeringDragReferencePowerToWeight <= 0.0f || !(powerToWeight > SteeringDragReferencePowerToWeight))
        return SteeringDragMax;
    const float scale = std::pow(powerToWeight / SteeringDragReferencePowerToWeight, SteeringDragPowerExponent);
    // With the defaults, 0.35 hp per kg gives (0.35 / 0.25)² = 1.96, so a cap of 2.94 m/s². The
    // inner max keeps the clamp's bounds in order when the limit is below 1.
    return SteeringDragMax * std::clamp(scale, 1.0f, std::max(SteeringDragScaleLimit, 1.0f));
}

void BotAiConfigManager::InitializeFromConfig(const BotAiConfig& config) {
    constexpr float kTenths = 10.0f;
    constexpr float kPercent = 100.0f;
    DistanceMult = static_cast<float>(config.DistanceMult) / kTenths;
    MinDistanceBase = static_cast<float>(config.MinDistanceBase);
    MaxDistance = static_cast<float>(config.MaxDistance);
    DistanceToOpponentPower = static_cast<float>(config.DistanceToOpponentPower) / kPercent;
    MinDistanceToLead = static_cast<float>(config.MinDistanceToLead);
    MaxDistanceToLead = static_cast<float>(config.MaxDistanceToLead);
    BrakingMultMin = static_cast<float>(config.BrakingMultMin) / kTenths;
    BrakingMultMax = static_cast<float>(config.BrakingMultMax) / kTenths;
    SteeringDragMult = static_cast<float>(config.SteeringDragMult);
    SteeringDragMax = static_cast<float>(config.SteeringDragMax) / kTenths;
}

}  // namespace sr
