#include "vehicle/CarSteering.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MathUtil.h"
#include "vehicle/HandlingModeSettings.h"

namespace sr {

using math::Clamp;
using math::Clamp01;

float CarSteering::SteerLock(float lowSpeedLock, float highSpeedLock, float highSpeedLockAtSpeed, float speedKmh) {
    const float blend = highSpeedLockAtSpeed > 0.0f ? Clamp01(speedKmh / highSpeedLockAtSpeed) : 1.0f;
    return lowSpeedLock + (highSpeedLock - lowSpeedLock) * blend;
}

float CarSteering::WheelAngle(float steerInput, float steerLock) {
    const float lock = std::fabs(steerLock);
    return Clamp(steerInput * steerLock, -lock, lock);
}

float CarSteering::InputRate(float current, float target, float movementRate, float autoCenterRate) {
    const bool towardCentre = std::fabs(target) < std::fabs(current);
    const bool acrossCentre = math::Sign(target) != math::Sign(current);
    return movementRate + ((towardCentre || acrossCentre) ? autoCenterRate : 0.0f);
}

float CarSteering::SmoothInput(float current, float target, float movementRate, float autoCenterRate, float dt) {
    const float clampedTarget = Clamp(target, -1.0f, 1.0f);
    const float rate = InputRate(current, clampedTarget, movementRate, autoCenterRate);
    return math::MoveTowards(current, clampedTarget, rate * dt);
}

float CarSteering::BotTarget(float aiTargetSteerAngle, float steerLock) {
    if (steerLock == 0.0f) return 0.0f;
    return Clamp(aiTargetSteerAngle / steerLock, -1.0f, 1.0f);
}

float CarSteering::HelperSpeedWeight(float speedKmh, const HandlingModeSettings& h) {
    if (h.SteerHelperSpeedMin == h.SteerHelperSpeedMax) return 0.0f;
    return Clamp01((speedKmh - h.SteerHelperSpeedMin) / (h.SteerHelperSpeedMax - h.SteerHelperSpeedMin));
}

float CarSteering::DeadZoneWeight(float velocityMs, const HandlingModeSettings& h) {
    if (h.SteerHelperVelocityDeadZoneStart == h.SteerHelperVelocityDeadZoneEnd) return 0.0f;
    return Clamp01((velocityMs - h.SteerHelperVelocityDeadZoneStart) /
                   (h.SteerHelperVelocityDeadZoneEnd - h.SteerHelperVelocityDeadZoneStart));
}

float CarSteering::LinearVelocityStrength(float speedKmh, const HandlingModeSettings& h) {
    return math::Lerp(h.SteerHelperLinearVelStrengthBase, h.SteerHelperLinearVelStrengthMax,
                      HelperSpeedWeight(speedKmh, h));
}

float CarSteering::YawAssist(const YawAssistInput& in, const HandlingModeSettings& h) {
    const float w = HelperSpeedWeight(in.speedKmh, h);
    float assist = in.dt * in.steerInput *
                   math::Lerp(h.SteerHelperBaseAngularVelStrength, h.SteerHelperMaxAngularVelStrength, w) *
                   static_cast<float>(in.direction);
    const float z = DeadZoneWeight(in.velocityMs, h);
    assist *= z + (1.0f - z) * Clamp01(in.throttle * (1.0f - in.handbrake));
    return assist;
}

float CarSteering::SteeringWheelRoll(float currentRoll, float frontWheelSteerAngle, float dt) {
    const float difference = math::DeltaAngle(currentRoll, -3.0f * frontWheelSteerAngle);
    return currentRoll + difference * std::min(5.0f * dt, 1.0f);
}

}  // namespace sr
