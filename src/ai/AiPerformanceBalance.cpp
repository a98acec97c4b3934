/*
 * Turns the gap between two cars into driving handicaps for one of them. Compute takes the leader
 * test's answer and the gap, and asks LeadFactor how much of the steering drag to apply. Nothing
 * is stored between calls, so equal inputs give equal results.
 */
#include "ai/AiPerformanceBalance.h"

#include <algorithm>

#include "ai/BotAiConfigManager.h"

namespace sr {

namespace {
/// Below this the plan keeps up with any player: the bot never cruises slower than 180 km/h.
constexpr float kMinimumSpeedLimit = 180.0f;
}  // namespace

bool AiPerformanceBalance::IsPlayerLeading(const Vector3& playerPosition, const Vector3& playerForward,
                                           const Vector3& opponentPosition) {
    return glm::dot(opponentPosition - playerPosition, playerForward) < 0.0f;
}

float AiPerformanceBalance::LeadFactor(const BotAiConfigManager& config, float lead) {
    const float lo = config.MinDistanceToLead;
    const float hi = config.MaxDistanceToLead;
    if (hi == lo) return 0.0f;
    // Ordering the limits first keeps the clamp valid even when the minimum is configured above
    // the maximum. With limits of 10 and 50 m, a lead of 30 m gives 20 / 40 = 0.5.
    const float clamped = std::min(std::max(lead, std::min(lo, hi)), std::max(lo, hi));
    return std::clamp((clamped - lo) / (hi - lo), 0.0f, 1.0f);
}

AiPerformanceBalance AiPerformanceBalance::Compute(const BotAiConfigManager& config, bool isPlayerLeading,
                                                   float distanceToOpponent, float playerSpeed,
                                                   float botPowerToWeight) {
    AiPerformanceBalance balance;
    balance.ignoreTraffic = false;
    balance.steeringDragMax = config.SteeringDragMaxFor(botPowerToWeight);
    if (!isPlayerLeading && distanceToOpponent > config.MinDistanceToLead) {
        balance.steeringDragMult = config.SteeringDragMult * LeadFactor(config, distanceToOpponent);
        balance.brakingMult = config.BrakingMultMax;
    } else {
        balance.steeringDragMult = 0.0f;
        balance.brakingMult = config.BrakingMultMin;
    }
    // A rival at 150 km/h gives a limit of 180, one at 220 gives 220.
    balance.externalSpeedLimit = std::max(playerSpeed, kMinimumSpeedLimit);
    balance.performanceMult = -1.0f;
    return balance;
}

}  // namespace sr
