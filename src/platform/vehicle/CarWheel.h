#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/WheelHit.h"

namespace sr {

class Transform;
class WheelCollider;

/// The vehicle package's wheel component: sits next to a physics
/// `WheelCollider`, publishes its measurements in the car controller's terms,
/// turns the controller's drive requests into physics inputs, and keeps the
/// wheel model (rim and tyre) on the physics wheel while the model is drawn.
///
/// Published (read at any time, from the physics wheel's last step):
/// `rpm()` signed wheel rpm (> 0 rolls forwards), `wheelRPMToSpeed()` the
/// rolling speed in km/h, `wheelForwardSlip()` and `wheelSidewaysSlip()` the
/// contact's slips (units and signs of WheelCollider), `totalSlip()` their
/// length, `steerAngle()` degrees (> 0 steers right).
///
/// Requests (written by the car controller): `motorTorque` (N·m, >= 0),
/// `direction` (1 forwards, -1 backwards), `TCSMult`, and the traction
/// helper's stiffness factors. `ApplyDrive()` hands them to the physics wheel:
/// a motor torque of direction * motorTorque limited to TCSMult * normal load *
/// forward stiffness factor * radius, and friction stiffnesses of the ground's
/// (the wheel's authored curves) times the factors.
class CarWheel : public Component {
public:
    /// Physics wheel on the same object (found at Awake when not set).
    WheelCollider* wheelCollider = nullptr;
    /// Wheel model holder (rim and tyre as its first two children); may be null.
    Transform* wheelModel = nullptr;
    /// Outward tilt of the model, degrees; negative camber leans the top inward.
    float camber = 0.0f;
    /// True for the right-hand wheels: the camber tilt mirrors.
    bool isRightSide = false;
    /// The model is drawn, so it follows the physics wheel every LateUpdate. Off (the
    /// default) for a car nobody sees, such as one in a headless battle: its model then
    /// stays where `AlignWheelModel` last put it, and the frame skips the work.
    bool modelFollowsWheel = false;

    float motorTorque = 0.0f;  ///< N·m requested, >= 0
    float direction = 1.0f;    ///< 1 forwards, -1 backwards
    float TCSMult = 10.0f;     ///< traction-control limit, times normal load and radius
    float tractionHelpedForwardStiffness = 1.0f;
    float tractionHelpedSidewaysStiffness = 1.0f;

    /// The ground's grip: the physics wheel's curve stiffnesses when the wheel was bound.
    float groundForwardStiffness = 1.0f;
    float groundSidewaysStiffness = 1.0f;

    void Awake() override;
    void LateUpdate() override;

    float rpm() const;
    float wheelRPMToSpeed() const;
    float wheelForwardSlip() const;
    float wheelSidewaysSlip() const;
    float totalSlip() const;
    float steerAngle() const;
    float radius() const;
    /// The last step's ground contact; false when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    /// Normal of the contact is non-zero (the wheel touches something).
    bool HasContact() const;

    /// Motor torque the physics wheel gets from the current requests and the last contact.
    float LimitedMotorTorque() const;
    /// Hands the requests to the physics wheel (called by the controller every step).
    void ApplyDrive();
    /// Brake torque (N·m) straight to the physics wheel.
    void SetBrakeTorque(float torque);
    /// Steer angle (degrees) straight to the physics wheel.
    void SetSteerAngle(float degrees);

    /// Re-reads the ground grip from the physics wheel's curves.
    void BindPhysicsWheel(WheelCollider& wheel);
    /// Puts the model on the physics wheel's pose, tilted by the camber.
    void AlignWheelModel();

private:
    mutable WheelHit scratchHit_{};
};

}  // namespace sr
