#include "vehicle/CarStability.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MathUtil.h"
#include "vehicle/HandlingModeSettings.h"

namespace sr {

using math::Clamp;
using math::Clamp01;

CarStability::StiffnessFactors CarStability::FrontTractionFactors(const HandlingModeSettings& h) {
    return {1.0f, h.FrontSidewaysSideStiffness};
}

CarStability::StiffnessFactors CarStability::RearTractionFactors(float speedKmh, float totalSlip,
                                                                 const HandlingModeSettings& h) {
    const float slip = std::fabs(totalSlip);
    StiffnessFactors f;
    f.forward = (1.0f + h.BurnoutForwardGripOffset * (1.0f - Clamp01(speedKmh / 60.0f))) *
                h.RearTireFrictionPowerMult * h.ForwardTireFriction.Grip(slip);
    f.sideways = (1.0f + h.SpeedSidwaysGripOffset * std::min(std::max(speedKmh / 100.0f, 0.0f), 3.0f)) *
                 h.RearTireFrictionPowerMult * h.SidewaysTireFriction.Grip(slip);
    return f;
}

float CarStability::SuspensionTravel(bool grounded, float contactHeightInWheelFrame, float radius,
                                     float suspensionDistance) {
    if (!grounded || suspensionDistance <= 0.0f) return 1.0f;
    return (-contactHeightInWheelFrame - radius) / suspensionDistance;
}

std::array<float, 4> CarStability::AntiRollForces(const std::array<float, 4>& t, const std::array<bool, 4>& grounded,
                                                  const AntiRollStiffness& k) {
    enum { FL, FR, RL, RR };
    std::array<float, 4> force{};
    const float front = (t[FL] - t[FR]) * k.frontHorizontal;
    const float rear = (t[RL] - t[RR]) * k.rearHorizontal;
    const float left = (t[FL] - t[RL]) * k.vertical;
    const float right = (t[FR] - t[RR]) * k.vertical;
    force[FL] = -front - left;
    force[FR] = front - right;
    force[RL] = -rear + left;
    force[RR] = rear + right;
    for (int i = 0; i < 4; ++i) {
        if (!grounded[static_cast<std::size_t>(i)]) force[static_cast<std::size_t>(i)] = 0.0f;
    }
    return force;
}

void CarStability::LimitAirborne(Vector3& velocity, Vector3& angularVelocity) {
    angularVelocity.x = Clamp(angularVelocity.x, -kAirborneTiltRate, kAirborneTiltRate);
    angularVelocity.z = Clamp(angularVelocity.z, -kAirborneTiltRate, kAirborneTiltRate);
    velocity.y = Clamp(velocity.y, -100.0f, kAirborneMaxRise);
}

void CarStability::LimitJump(Vector3& velocity) { velocity.y = Clamp(velocity.y, -1.0f, 0.2f); }

bool CarStability::IsStuckTilted(float speedKmh, bool kinematic, float rollDeg) {
    return speedKmh < 5.0f && !kinematic && rollDeg > 60.0f && rollDeg < 300.0f;
}

bool CarStability::RecoveryStep(float& resetTime, float speedKmh, bool kinematic, float rollDeg, float dt) {
    if (!IsStuckTilted(speedKmh, kinematic, rollDeg)) return false;
    resetTime += dt;
    if (resetTime <= kRecoverySeconds) return false;
    resetTime = 0.0f;
    return true;
}

}  // namespace sr
