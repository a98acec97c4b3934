/*
 * Turns steering input into front-wheel angles, measures how the wheels and body point relative to
 * the car's travel, and corrects the body's velocity and yaw rate. The arithmetic functions hold
 * no state; the controller steps at the end feed them from the car and its handling, then store
 * the results on the car. UpdateSteeringGeometry reads the wheel angles that SteerFrontWheels
 * sets, so it sees whichever were set last. RunSteerHelper compares the heading with the one it
 * stored on its previous call.
 */
#include "vehicle/CarSteering.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarWheel.h"
#include "vehicle/HandlingModeSettings.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

using math::Clamp;
using math::Clamp01;

namespace {
/// Heading in degrees, 0..360, positive turning right (the yaw of the Euler angles).
float Heading(const Transform& t) {
    const Vector3 f = t.forward();
    float yaw = std::atan2(f.x, f.z) * math::kRad2Deg;
    // atan2 gives -180..180, so a car facing straight left comes out as -90 and is returned as
    // 270.
    if (yaw < 0.0f) yaw += 360.0f;
    return yaw;
}
}  // namespace

float CarSteering::SteerLock(float lowSpeedLock, float highSpeedLock, float highSpeedLockAtSpeed, float speedKmh) {
    // A zero or negative threshold selects the high-speed lock at once and avoids dividing by
    // zero. With locks 25 and 10 and a threshold of 150, 75 km/h gives blend 0.5 and a lock of
    // 17.5 degrees.
    const float blend = highSpeedLockAtSpeed > 0.0f ? Clamp01(speedKmh / highSpeedLockAtSpeed) : 1.0f;
    return lowSpeedLock + (highSpeedLock - lowSpeedLock) * blend;
}

float CarSteering::WheelAngle(float steerInput, float steerLock) {
    // The absolute value keeps the clamp bounds in order even when the lock is negative.
    const float lock = std::fabs(steerLock);
    return Clamp(steerInput * steerLock, -lock, lock);
}

float CarSteering::InputRate(float current, float target, float movementRate, float autoCenterRate) {
    const bool towardCentre = std::fabs(target) < std::fabs(current);
    // Catches a reversal to a larger opposite input, such as 0.5 to -0.8, which the magnitude test
    // alone would miss. With rates 1.3 and 1.7 that moves at 3.0 per second.
    const bool acrossCentre = math::Sign(target) != math::Sign(current);
    return movementRate + ((towardCentre || acrossCentre) ? autoCenterRate : 0.0f);
}

float CarSteering::SmoothInput(float current, float target, float movementRate, float autoCenterRate, float dt) {
    // Clamped before the rate is chosen, so an oversized target cannot affect the comparison with
    // the current input. Going from 0.5 to 0 at rate 3.0 with dt 0.02 moves 0.06, to 0.44.
    const float clampedTarget = Clamp(target, -1.0f, 1.0f);
    const float rate = InputRate(current, clampedTarget, movementRate, autoCenterRate);
    return math::MoveTowards(current, clampedTarget, rate * dt);
}

float CarSteering::BotTarget(float aiTargetSteerAngle, float steerLock) {
    // Inverse of WheelAngle: 10 wanted degrees with a lock of 20 give 0.5. A zero lock would
    // divide by zero, so it steers straight.
    if (steerLock == 0.0f) return 0.0f;
    return Clamp(aiTargetSteerAngle / steerLock, -1.0f, 1.0f);
}

float CarSteering::HelperSpeedWeight(float speedKmh, const HandlingModeSettings& h) {
    // Equal ends would divide by zero. In a band of 150 to 350 km/h, 250 gives 0.5.
    if (h.SteerHelperSpeedMin == h.SteerHelperSpeedMax) return 0.0f;
    return Clamp01((speedKmh - h.SteerHelperSpeedMin) / (h.SteerHelperSpeedMax - h.SteerHelperSpeedMin));
}

float CarSteering::DeadZoneWeight(float velocityMs, const HandlingModeSettings& h) {
    // With an empty zone the weight is 0 at every speed, which leaves YawAssist dependent on
    // throttle alone.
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
    // Scaling by dt turns the strength into this step's change of yaw rate, and the sign of
    // direction flips it.
    float assist = in.dt * in.steerInput *
                   math::Lerp(h.SteerHelperBaseAngularVelStrength, h.SteerHelperMaxAngularVelStrength, w) *
                   static_cast<float>(in.direction);
    const float z = DeadZoneWeight(in.velocityMs, h);
    // The throttle fills in whatever share the dead zone withholds, and a full handbrake cancels
    // that contribution. At 10 m/s in a 5 to 15 zone z is 0.5, so half throttle without handbrake
    // gives 0.5 + 0.5 * 0.5 = 0.75 of the assist.
    assist *= z + (1.0f - z) * Clamp01(in.throttle * (1.0f - in.handbrake));
    return assist;
}

float CarSteering::SteeringWheelRoll(float currentRoll, float frontWheelSteerAngle, float dt) {
    // The wrapped difference takes the short way round: from roll 350 with the wheels at 10, the
    // target -30 is 20 degrees back, not 380. At dt 0.02 a tenth of that is applied, giving 348.
    const float difference = math::DeltaAngle(currentRoll, -3.0f * frontWheelSteerAngle);
    return currentRoll + difference * std::min(5.0f * dt, 1.0f);
}

// ---------------------------------------------------------------- the controller's steps

void CarSteering::UpdateSteeringGeometry(VDK_CarControllerV3& car, float dt) {
    // If either marker is absent both are created, and measuring starts on the next call.
    if (car.steeringDirection == nullptr || car.velocityDirection == nullptr) {
        GameObject& steering = car.scene().CreateGameObject("Steering Direction", &car.gameObject());
        steering.transform().SetLocalPosition({0.3f, 2.0f, 0.0f});
        steering.transform().SetLocalScale({0.1f, 0.1f, 3.0f});
        GameObject& velocity = car.scene().CreateGameObject("Velocity Direction", &car.gameObject());
        velocity.transform().SetLocalPosition({-0.3f, 2.0f, 0.0f});
        velocity.transform().SetLocalScale({0.1f, 0.1f, 3.0f});
        car.steeringDirection = &steering.transform();
        car.velocityDirection = &velocity.transform();
        return;
    }
    car.wheelsContacted = false;
    for (CarWheel* wheel : car.allWheelColliders)
        car.wheelsContacted = car.wheelsContacted || wheel->HasContact();
    // In the air the markers and both angles keep their last grounded values.
    if (!car.wheelsContacted) return;

    // A third of the velocity angle, so 90 degrees turns the marker 30, and the limit is reached
    // at 135.
    const float targetYaw = math::Clamp(car.velocityAngle / 3.0f, -45.0f, 45.0f);
    car.velocityDirection->SetLocalRotation(
        math::Slerp(car.velocityDirection->localRotation(), math::Euler(0.0f, targetYaw, 0.0f), 20.0f * dt));
    float frontSteer = 0.0f;
    if (car.FrontLeftWheelCollider != nullptr && car.FrontRightWheelCollider != nullptr) {
        frontSteer =
            0.5f * (car.FrontLeftWheelCollider->steerAngle() + car.FrontRightWheelCollider->steerAngle());
    }
    car.steeringDirection->SetLocalRotation(math::Euler(0.0f, frontSteer, 0.0f));

    const Quaternion& s = car.steeringDirection->localRotation();
    const Quaternion& v = car.velocityDirection->localRotation();
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    const float dot = std::fabs(glm::dot(s, v));
    // The dot product is the cosine of half the angle. Above 0.999999, under about 0.16 degrees
    // apart, the result is taken as zero, and the min keeps rounding from pushing acos out of its
    // domain.
    const float between = dot > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(dot, 1.0f)) * math::kRad2Deg;
    // Both markers are turned here only about the vertical axis, so the larger y component belongs
    // to the one further right. Positive means the wheels point right of the travel marker.
    car.currSteerAngle = s.y > v.y ? between : -between;

    const Vector3 bodyVelocity = car.rigid->velocity();
    const Vector3 forward = car.transform().forward();
    const float drift = math::Angle(bodyVelocity, forward);
    // The angle between velocity and forward has no sign of its own, so it borrows that of
    // currSteerAngle, with zero counting as positive.
    car.rawDriftAngle = car.currSteerAngle >= 0.0f ? drift : -drift;
}

void CarSteering::SteerFrontWheels(VDK_CarControllerV3& car, float dt) {
    const HandlingModeSettings& h = car.Handling();
    // Starts from orgSteerAngle each step, because steerAngle is overwritten here and reusing it
    // would compound the reduction.
    car.steerAngle = CarSteering::SteerLock(car.orgSteerAngle, h.HighspeedsteerAngle,
                                            h.HighspeedsteerAngleAtspeed, car.speed);
    const float angle = CarSteering::WheelAngle(car.steerInput, car.steerAngle);
    car.caliperRotationAngle = angle;
    // The wheel models follow in the frame's LateUpdate (CarWheel), after every
    // physics step of the frame and before anything is drawn, so re-aligning
    // them here as well would change nothing anyone sees.
    for (CarWheel* wheel : {car.FrontLeftWheelCollider, car.FrontRightWheelCollider}) {
        if (wheel != nullptr) wheel->SetSteerAngle(angle);
    }
    if (car.SteeringWheel != nullptr && car.FrontLeftWheelCollider != nullptr) {
        // Only z is replaced, so the model keeps its mounting tilt on the other two axes.
        Vector3 euler = car.SteeringWheel->localEulerAngles();
        euler.z = CarSteering::SteeringWheelRoll(euler.z, car.FrontLeftWheelCollider->steerAngle(), dt);
        car.SteeringWheel->SetLocalEulerAngles(euler);
    }
}

void CarSteering::RunSteerHelper(VDK_CarControllerV3& car, float dt) {
    const HandlingModeSettings& h = car.Handling();
    car.steerHelperLinearVelStrength = CarSteering::LinearVelocityStrength(car.speed, h);
    const float yaw = Heading(car.transform());
    const float turned = yaw - car.oldRotation;
    // Crossing the 0/360 seam makes the difference close to 360, for example 359 to 1 gives -358.
    // The 10 degree limit discards such jumps instead of swinging the velocity round.
    if (std::fabs(turned) < 10.0f && car.HelperForcesEnabled) {
        // With a strength of 0.3, a 2 degree heading change turns the velocity by 0.6 degrees and
        // leaves its speed unchanged.
        const Quaternion turn = math::AngleAxis(turned * car.steerHelperLinearVelStrength, math::kUp);
        car.rigid->SetVelocity(turn * car.rigid->velocity());
    }
    // Stored even while the helper forces are off, so switching them on compares against the last
    // step and not an old heading.
    car.oldRotation = yaw;

    CarSteering::YawAssistInput in;
    in.dt = dt;
    in.steerInput = car.steerInput;
    in.direction = car.direction;
    in.speedKmh = car.speed;
    in.velocityMs = math::Magnitude(car.rigid->velocity());
    in.throttle = car._gasInput();
    in.handbrake = car.handbrakeInput;
    // Computed and kept on the car even when the forces are off; only the change to the body below
    // is conditional.
    car.steerAssist = CarSteering::YawAssist(in, h);
    if (car.HelperForcesEnabled) {
        Vector3 angular = car.rigid->angularVelocity();
        angular.y += car.steerAssist;
        car.rigid->SetAngularVelocity(angular);
    }
}

}  // namespace sr
