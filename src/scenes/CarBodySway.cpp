#include "scenes/CarBodySway.h"

#include <algorithm>
#include <cmath>

#include "car/CarSpecs.h"
#include "platform/core/MathUtil.h"
#include "scenes/CarResources.h"

namespace sr {
namespace {

/// Height of the pitch axis (m): anti-dive and anti-squat geometry lift it towards the centre of mass.
constexpr float kPitchCentreShare = 0.6f;

float Clamp(float v, float limit) { return std::clamp(v, -limit, limit); }

/// One semi-implicit step of a damped spring from `angle` towards `target`.
void Follow(float& angle, float& rate, float target, float omega, float damping, float dt) {
    rate += (omega * omega * (target - angle) - 2.0f * damping * omega * rate) * dt;
    angle += rate * dt;
}

}  // namespace

CarBodySway::Springs CarBodySway::SpringsOf(const CarSpecs& specs, const CarChassis& chassis) {
    Springs s;
    s.mass = static_cast<float>(specs.BaseWeight);
    s.cornerSpring = chassis.spring;
    s.halfTrack = chassis.halfTrack;
    s.halfWheelbase = 0.5f * (chassis.frontAxleZ - chassis.rearAxleZ);
    const float comHeight = chassis.centerOfMass.y + chassis.wheelRadius;  // the car's origin is at the wheel centres
    s.rollArm = std::max(comHeight - kRollCentreHeight, 0.05f);
    return s;
}

float CarBodySway::SteadyRollDeg(const Springs& s, float lateral) {
    // Four corner springs at the half track each side resist the roll: 4 k t² N·m per radian.
    const float stiffness = 4.0f * s.cornerSpring * s.halfTrack * s.halfTrack;
    if (stiffness <= 0.0f) return 0.0f;
    return Clamp(s.mass * lateral * s.rollArm / stiffness * math::kRad2Deg, s.maxDeg);
}

float CarBodySway::SteadyPitchDeg(const Springs& s, float longitudinal) {
    const float stiffness = 4.0f * s.cornerSpring * s.halfWheelbase * s.halfWheelbase;
    if (stiffness <= 0.0f) return 0.0f;
    // Speeding up squats the tail (nose up); braking dives the nose.
    const float arm = s.rollArm * (1.0f - kPitchCentreShare);
    return Clamp(s.mass * longitudinal * arm / stiffness * math::kRad2Deg, s.maxDeg);
}

void CarBodySway::Step(const Vector3& a, float dt) {
    if (!(dt > 0.0f)) return;
    const float omega = 2.0f * math::kPi * springs_.frequencyHz;
    Follow(roll_, rollRate_, SteadyRollDeg(springs_, a.x), omega, springs_.damping, dt);
    Follow(pitch_, pitchRate_, SteadyPitchDeg(springs_, a.z), omega, springs_.damping, dt);
    roll_ = Clamp(roll_, springs_.maxDeg);
    pitch_ = Clamp(pitch_, springs_.maxDeg);
    if (!std::isfinite(roll_) || !std::isfinite(pitch_)) Reset();
}

void CarBodySway::Reset() {
    roll_ = rollRate_ = pitch_ = pitchRate_ = 0.0f;
}

}  // namespace sr
