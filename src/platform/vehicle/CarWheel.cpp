/*
 * Sits between a car controller and a WheelCollider: measurements are read through on demand,
 * while drive requests take effect only when ApplyDrive runs. Binding has to come first, since it
 * captures the friction stiffnesses that ApplyDrive scales. Brake torque and steering skip the
 * requests and go straight to the collider. Without a collider, readings are zero and commands do
 * nothing.
 */
#include "platform/vehicle/CarWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/core/Transform.h"
#include "platform/physics/WheelCollider.h"

namespace sr {

void CarWheel::Awake() {
    if (wheelCollider == nullptr) wheelCollider = GetComponent<WheelCollider>();
    if (wheelCollider != nullptr) BindPhysicsWheel(*wheelCollider);
}

// Expects unscaled stiffnesses: binding again after ApplyDrive would capture the scaled ones, so a
// factor of 0.8 on 1.0 would compound to 0.64.
void CarWheel::BindPhysicsWheel(WheelCollider& wheel) {
    wheelCollider = &wheel;
    groundForwardStiffness = wheel.forwardFriction.stiffness;
    groundSidewaysStiffness = wheel.sidewaysFriction.stiffness;
}

void CarWheel::LateUpdate() {
    if (modelFollowsWheel) AlignWheelModel();
}

float CarWheel::rpm() const { return wheelCollider != nullptr ? wheelCollider->rpm() : 0.0f; }

float CarWheel::radius() const { return wheelCollider != nullptr ? wheelCollider->radius : 0.0f; }

// The factor is 2 * pi * 60 / 1000, from turns per minute to km/h with the radius in metres: 1000
// rpm at 0.3 m gives about 113. The sign of the rpm is kept.
float CarWheel::wheelRPMToSpeed() const { return rpm() * 0.377f * radius(); }

bool CarWheel::GetGroundHit(WheelHit& hit) const {
    if (wheelCollider == nullptr) {
        // Clearing the hit makes the slip getters, which ignore the return value, read zero
        // instead of an older contact.
        hit = WheelHit{};
        return false;
    }
    return wheelCollider->GetGroundHit(hit);
}

bool CarWheel::HasContact() const {
    // A wheel in the air reports a cleared hit (zero normal); one on the ground a unit normal.
    return wheelCollider != nullptr && wheelCollider->isGrounded();
}

float CarWheel::wheelForwardSlip() const {
    GetGroundHit(scratchHit_);
    return scratchHit_.forwardSlip;
}

float CarWheel::wheelSidewaysSlip() const {
    GetGroundHit(scratchHit_);
    return scratchHit_.sidewaysSlip;
}

float CarWheel::totalSlip() const {
    GetGroundHit(scratchHit_);
    return std::sqrt(scratchHit_.forwardSlip * scratchHit_.forwardSlip +
                     scratchHit_.sidewaysSlip * scratchHit_.sidewaysSlip);
}

float CarWheel::steerAngle() const { return wheelCollider != nullptr ? wheelCollider->steerAngle : 0.0f; }

float CarWheel::LimitedMotorTorque() const {
    if (motorTorque <= 0.0f) return 0.0f;
    GetGroundHit(scratchHit_);
    // The limit follows the last contact's load: 0.5 * 3000 * 1 * 0.3 = 450, so a request of 500
    // with direction -1 yields -450. Zero load gives zero torque.
    const float limit = std::max(TCSMult * scratchHit_.force * tractionHelpedForwardStiffness * radius(), 0.0f);
    return direction * std::min(motorTorque, limit);
}

void CarWheel::ApplyDrive() {
    if (wheelCollider == nullptr) return;
    wheelCollider->motorTorque = LimitedMotorTorque();
    // Scaling starts from the captured ground values, not the collider's current ones, so calling
    // this every step does not accumulate the factors.
    wheelCollider->forwardFriction.stiffness = groundForwardStiffness * tractionHelpedForwardStiffness;
    wheelCollider->sidewaysFriction.stiffness = groundSidewaysStiffness * tractionHelpedSidewaysStiffness;
}

void CarWheel::SetBrakeTorque(float torque) {
    if (wheelCollider != nullptr) wheelCollider->brakeTorque = torque;
}

void CarWheel::SetSteerAngle(float degrees) {
    if (wheelCollider != nullptr) wheelCollider->steerAngle = degrees;
}

void CarWheel::AlignWheelModel() {
    if (wheelCollider == nullptr || wheelModel == nullptr) return;
    Vector3 position;
    Quaternion pose;
    wheelCollider->GetWorldPose(position, pose);
    // The pose is body * steer * spin; the camber tilt goes between steer and
    // spin so the tilted wheel still turns about its own axle.
    const Quaternion steered = transform().rotation() * math::AngleAxis(wheelCollider->steerAngle, math::kUp);
    // Removing body and steering from the pose leaves the spin alone. With zero camber the product
    // below gives the collider's pose back.
    const Quaternion spin = glm::inverse(steered) * pose;
    const float tilt = isRightSide ? -camber : camber;
    wheelModel->SetPositionAndRotation(position, steered * math::AngleAxis(tilt, math::kForward) * spin);
}

}  // namespace sr
