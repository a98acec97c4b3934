/*
 * Keeps the car stable in two layers. The functions on plain numbers work out grip factors, bar
 * forces and limits; the steps that take the controller read its wheels and rigid body, call those
 * functions and write the results back. Nothing is stored here: what must last between calls, the
 * previous velocity and the tilted time, lives in the controller. Each step that measures or adds
 * up time therefore needs the dt of its own call.
 */
#include "vehicle/CarStability.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/CarWheel.h"
#include "vehicle/HandlingModeSettings.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

using math::Clamp;
using math::Clamp01;

CarStability::StiffnessFactors CarStability::FrontTractionFactors(const HandlingModeSettings& h) {
    return {1.0f, h.FrontSidewaysSideStiffness};
}

CarStability::StiffnessFactors CarStability::RearTractionFactors(float speedKmh, float totalSlip,
                                                                 const HandlingModeSettings& h) {
    // The slip's sign is dropped, so both directions cost the same grip. At 30 km/h the forward
    // term is 1 plus half the burnout offset, and from 60 km/h it is just 1. At 150 km/h the
    // sideways term is 1 plus 1.5 times its offset, capped at 3 times.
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
    // The division needs a positive suspension distance. With the contact 0.4 m below the wheel's
    // origin, a radius of 0.3 and a distance of 0.2, the travel is (0.4 - 0.3) / 0.2 = 0.5. The
    // result is not clamped.
    if (!grounded || suspensionDistance <= 0.0f) return 1.0f;
    return (-contactHeightInWheelFrame - radius) / suspensionDistance;
}

std::array<float, 4> CarStability::AntiRollForces(const std::array<float, 4>& t, const std::array<bool, 4>& grounded,
                                                  const AntiRollStiffness& k) {
    enum { FL, FR, RL, RR };
    std::array<float, 4> force{};
    // Each bar adds to one wheel what it takes from another, so the four forces sum to zero while
    // all wheels are grounded. For travels 0.2, 0.6, 0.4, 0.4 and stiffnesses of 5000, front is
    // -2000, rear 0, left -1000 and right 1000, which gives 3000, -3000, -1000 and 1000 N: the
    // compressed front left corner is pushed up.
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
    // Yaw rate and horizontal speed pass through unchanged, so the car keeps its course; falling
    // is capped at 100 m/s.
    angularVelocity.x = Clamp(angularVelocity.x, -kAirborneTiltRate, kAirborneTiltRate);
    angularVelocity.z = Clamp(angularVelocity.z, -kAirborneTiltRate, kAirborneTiltRate);
    velocity.y = Clamp(velocity.y, -100.0f, kAirborneMaxRise);
}

void CarStability::LimitJump(Vector3& velocity) { velocity.y = Clamp(velocity.y, -1.0f, 0.2f); }

bool CarStability::IsStuckTilted(float speedKmh, bool kinematic, float rollDeg) {
    // The roll must be given as 0..360 degrees: a car on its side reads 90 or 270, while -90 would
    // not count as tilted.
    return speedKmh < 5.0f && !kinematic && rollDeg > 60.0f && rollDeg < 300.0f;
}

bool CarStability::RecoveryStep(float& resetTime, float speedKmh, bool kinematic, float rollDeg, float dt) {
    if (!IsStuckTilted(speedKmh, kinematic, rollDeg)) return false;
    resetTime += dt;
    // The limit itself is not enough: in frames of 0.5 s the sixth call reaches 3.0 and returns
    // false, the seventh returns true.
    if (resetTime <= kRecoverySeconds) return false;
    resetTime = 0.0f;
    return true;
}

// ---------------------------------------------------------------- the controller's steps

void CarStability::MeasureGForce(VDK_CarControllerV3& car, float dt) {
    const Vector3 velocity = car.rigid->velocity();
    if (dt > 0.0f)
        car.localAcceleration =
            car.transform().InverseTransformDirection((velocity - car.m_lastVelocity) / dt);
    // Stored after the difference is taken, or the acceleration would come out as zero. It is
    // refreshed even when dt is 0, in which case the acceleration keeps its last value.
    car.m_lastVelocity = velocity;
    const float yawRate = car.transform().InverseTransformDirection(car.rigid->angularVelocity()).y;
    // The clamped forward velocity flips the sign in reverse and fades the value out near
    // standstill; 57.29578 turns radians into degrees. A yaw rate of 0.5 rad/s gives about 28.6 at
    // a forward velocity of 1 or more and 11.5 at 0.4.
    car.velocityAngle = yawRate * math::Clamp(car.ForwardVelocity(), -1.0f, 1.0f) * 57.29578f;
}

void CarStability::LimitJumping(VDK_CarControllerV3& car) {
    if (!car.LimitCarJumping()) return;
    Vector3 velocity = car.rigid->velocity();
    CarStability::LimitJump(velocity);
    car.rigid->SetVelocity(velocity);
    car.rigid->SetMaxAngularVelocity(CarStability::kJumpLimitAngularVelocity);
}

void CarStability::ApplyAntiRollBars(VDK_CarControllerV3& car) {
    CarWheel* wheels[4] = {car.FrontLeftWheelCollider, car.FrontRightWheelCollider, car.RearLeftWheelCollider,
                           car.RearRightWheelCollider};
    std::array<float, 4> travel{};
    std::array<bool, 4> grounded{};
    for (std::size_t i = 0; i < 4; ++i) {
        CarWheel* wheel = wheels[i];
        // One missing wheel leaves out all the bars; no force has been added yet at this point, so
        // the car never gets half a set.
        if (wheel == nullptr || wheel->wheelCollider == nullptr) return;
        const WheelCollider& physics = *wheel->wheelCollider;
        grounded[i] = wheel->HasContact();
        // Extension over the travel: the compression the physics wheel reports, turned round.
        const float extension = physics.suspensionDistance - physics.compression();
        // With a distance of 0.2 and a compression of 0.05 the travel is 0.75. A wheel in the air
        // counts as fully extended, so its grounded partner still feels the bar.
        travel[i] =
            grounded[i] && physics.suspensionDistance > 0.0f ? extension / physics.suspensionDistance : 1.0f;
    }
    const CarStability::AntiRollStiffness k{car.antiRollFrontHorizontal, car.antiRollRearHorizontal,
                                            car.antiRollVertical};
    const std::array<float, 4> forces = CarStability::AntiRollForces(travel, grounded, k);
    for (std::size_t i = 0; i < 4; ++i) {
        if (!grounded[i] || forces[i] == 0.0f) continue;
        const Transform& t = wheels[i]->transform();
        car.rigid->AddForceAtPosition(t.up() * forces[i], t.position());
    }
}

void CarStability::RunTractionHelper(VDK_CarControllerV3& car) {
    const HandlingModeSettings& h = car.Handling();
    const CarStability::StiffnessFactors front = CarStability::FrontTractionFactors(h);
    for (CarWheel* wheel : {car.FrontLeftWheelCollider, car.FrontRightWheelCollider}) {
        if (wheel == nullptr) continue;
        wheel->tractionHelpedForwardStiffness = front.forward;
        wheel->tractionHelpedSidewaysStiffness = front.sideways;
    }
    for (CarWheel* wheel : {car.RearLeftWheelCollider, car.RearRightWheelCollider}) {
        if (wheel == nullptr) continue;
        // Worked out per wheel, unlike the front pair, because each rear tyre has its own slip.
        const CarStability::StiffnessFactors rear =
            CarStability::RearTractionFactors(car.speed, wheel->totalSlip(), h);
        wheel->tractionHelpedForwardStiffness = rear.forward;
        wheel->tractionHelpedSidewaysStiffness = rear.sideways;
    }
}

void CarStability::RunAirborneHelper(VDK_CarControllerV3& car) {
    int grounded = 0;
    for (CarWheel* wheel : car.allWheelColliders) grounded += wheel->HasContact() ? 1 : 0;
    // Three wheels on the ground are not enough: the limits still apply then.
    if (grounded >= 4) return;
    Vector3 velocity = car.rigid->velocity();
    Vector3 angular = car.rigid->angularVelocity();
    CarStability::LimitAirborne(velocity, angular);
    car.rigid->SetVelocity(velocity);
    car.rigid->SetAngularVelocity(angular);
}

void CarStability::RunUpsideDownRecovery(VDK_CarControllerV3& car, float dt) {
    if (car.rigid == nullptr) return;
    // Only a slow, free car can be stuck on its side; skip the angle otherwise.
    if (!CarStability::IsStuckTilted(car.speed, car.rigid->isKinematic(), 180.0f)) return;
    const float roll = math::EulerAngles(car.transform().rotation()).z;
    if (!CarStability::RecoveryStep(car.resetTime, car.speed, car.rigid->isKinematic(), roll, dt)) return;
    // The lift is along the world's y axis, since the car's own up axis may point sideways or
    // down. The rotation is replaced outright, so the old heading is not kept.
    const Vector3 lifted = car.transform().position() + Vector3(0.0f, CarStability::kRecoveryLift, 0.0f);
    car.transform().SetPositionAndRotation(lifted, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace sr
