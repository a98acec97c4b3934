#pragma once

#include "platform/core/MathTypes.h"

namespace sr {

class BotAiConfigManager;

/// What the battle's balancing writes into the bot each frame once the battle
/// runs: the bot is free while the player leads; while the bot leads by more
/// than a few metres every steering movement costs it speed (a drag growing
/// with its lead) and it brakes harder for traffic.
struct AiPerformanceBalance {
    float steeringDragMult = 0.0f;    ///< for the bot car's SteeringDragMult, m/s² per degree
    float steeringDragMax = 0.0f;     ///< for the bot car's SteeringDragMax, m/s² (grows with a quick bot car)
    float brakingMult = 0.0f;         ///< for the bot path controller's brakingMult
    bool ignoreTraffic = false;       ///< for the bot path controller
    float externalSpeedLimit = 0.0f;  ///< km/h, for the bot path controller
    float performanceMult = -1.0f;    ///< ≤ 0: the speed plan is not capped

    /// The balance for the current positions: `isPlayerLeading`, the straight
    /// `distanceToOpponent` in m and the player's speed in km/h, for a bot car of
    /// `botPowerToWeight` hp per kg (0: not known).
    static AiPerformanceBalance Compute(const BotAiConfigManager& config, bool isPlayerLeading,
                                        float distanceToOpponent, float playerSpeed, float botPowerToWeight = 0.0f);
    /// The balancing's own leader test: the player leads when the bot lies
    /// behind the player's nose (a dot product of exactly 0 does not lead).
    static bool IsPlayerLeading(const Vector3& playerPosition, const Vector3& playerForward,
                                const Vector3& opponentPosition);
    /// Share 0..1 of the full steering drag at a bot lead of `lead` m: 0 up to
    /// MinDistanceToLead, 1 from MaxDistanceToLead, linear between; 0 when the two limits are equal.
    static float LeadFactor(const BotAiConfigManager& config, float lead);
};

}  // namespace sr
