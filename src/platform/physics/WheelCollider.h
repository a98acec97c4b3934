#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/physics/WheelHit.h"

namespace sr {

class PhysicsWorld;
class Rigidbody;

/// Suspension spring settings of a wheel.
struct SuspensionSpring {
    float spring = 35000.0f;       ///< stiffness, N per metre of compression
    float damper = 4500.0f;        ///< damping, N per m/s of compression speed
    /// Where the wheel rests along its travel: 0 fully extended, 1 fully
    /// compressed. The spring carries the wheel's share of the body's weight
    /// (`sprungMass`) at this point, whatever its stiffness.
    float targetPosition = 0.5f;
};

/// A car wheel: a ray-cast suspension plus a tyre model, driven by the physics
/// world every step (after the components' FixedUpdate, before the bodies move).
/// It needs a `Rigidbody` on its object or a parent; without one it does nothing.
///
/// Geometry. The attachment point is `center` in the wheel object's frame. The
/// suspension works along the body's down axis (-up): the wheel centre sits
/// between the attachment point (fully compressed) and `suspensionDistance` below
/// it (fully extended). Each step one ray is cast down from the top of the
/// fully compressed wheel against the layers the wheel object's layer meets in
/// the collision matrix, ignoring triggers and the wheel's own body.
///
/// Suspension force (N, along the body's up, at the contact point raised by
/// `forceAppPointDistance`), never negative:
///   F = sprungMass * g + spring * (compression - targetPosition * suspensionDistance) + damper * compressionSpeed
/// where compression is 0 at full extension and `suspensionDistance` at full
/// compression. `sprungMass` is the share of the body's mass this wheel carries at
/// rest, solved from the wheel layout around the centre of mass, so a level body
/// settles with every wheel at its target position. F is the tyre's normal load.
///
/// Frames and signs. The wheel's forward is the wheel object's +Z turned by
/// `steerAngle` about its up (a positive angle steers to the right). In the ground
/// plane: forwardDir = that forward projected on the contact plane, sidewaysDir =
/// normal x forwardDir (the wheel's right). `rpm` > 0 rolls the car forwards.
///
/// Slips (what `GetGroundHit` reports, and what the friction curves take):
///   forwardSlip  = (wheel surface speed - ground speed along forwardDir) / max(|ground speed along forwardDir|, 1 m/s)
///                  with wheel surface speed = angular speed (rad/s) * radius. Positive when the wheel
///                  spins faster than the ground moves under it (drive wheelspin: a wheel spinning at
///                  twice the road speed gives +1); negative when it turns slower (braking); a locked
///                  wheel on a moving car gives -1, a wheel spinning on a standing car its surface speed
///                  in m/s.
///   sidewaysSlip = atan(ground speed along sidewaysDir / max(|ground speed along forwardDir|, 1 m/s)), radians:
///                  the slip angle, positive when the contact slides towards the wheel's right.
/// "Ground speed" is the velocity of the body at the contact minus that of the ground body there.
///
/// Tyre forces. Each sub-step solves the forward force together with the wheel's
/// spin (motor and brake torque, wheel inertia 0.5 * mass * radius^2) and the
/// sideways force, each from its curve at the slip reached at the end of the
/// sub-step (an implicit solve, stable at any step length), times the normal load
/// and the curve's stiffness. When both together exceed the larger peak of the two
/// curves they are scaled down onto it (friction circle). Motor torque spins the
/// wheel up (N m, positive forwards); brake torque (N m, >= 0) slows the spin
/// towards zero and never reverses it, so a strong brake locks the wheel.
class WheelCollider : public Component {
public:
    WheelCollider();
    ~WheelCollider() override;

    // --- settings (read every step; change them at any time) ---
    float radius = 0.35f;                 ///< m
    float mass = 20.0f;                   ///< kg; the wheel's spin inertia is 0.5 * mass * radius^2
    float suspensionDistance = 0.3f;      ///< m of travel
    float forceAppPointDistance = 0.0f;   ///< m above the contact where suspension and tyre forces act
    float wheelDampingRate = 0.25f;       ///< N m s/rad of spin damping (bearing and rolling losses)
    Vector3 center{0.0f};                 ///< attachment point in the wheel object's frame (m)
    SuspensionSpring suspensionSpring{};
    WheelFrictionCurve forwardFriction = WheelFrictionCurve::Forward();
    WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::Sideways();

    // --- drive inputs ---
    float motorTorque = 0.0f;  ///< N m on the axle, positive drives forwards
    float brakeTorque = 0.0f;  ///< N m, >= 0 (negative values count as 0)
    float steerAngle = 0.0f;   ///< degrees about the wheel's up, positive steers right

    /// Sub-steps of the tyre solve per physics step: `stepsBelowThreshold` while
    /// the body is slower than `speedThreshold` (m/s), else `stepsAboveThreshold`.
    /// Applies to every wheel of the same body. Defaults 5 m/s, 5 and 1; counts are clamped to 1..32.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold);
    float substepSpeedThreshold() const { return substepSpeedThreshold_; }
    int substepsBelowThreshold() const { return substepsBelow_; }
    int substepsAboveThreshold() const { return substepsAbove_; }

    // --- state after the last physics step ---
    /// Signed wheel speed in revolutions per minute (positive rolls forwards).
    float rpm() const { return angularVelocity_ * 9.549296586f; }
    /// Signed wheel spin in rad/s.
    float angularVelocity() const { return angularVelocity_; }
    bool isGrounded() const { return grounded_; }
    /// The ground contact of the last step; false (and `hit` cleared) when airborne.
    bool GetGroundHit(WheelHit& hit) const;
    /// World pose of the wheel model: centre at the suspension's current extension,
    /// turned by the steer angle and by the accumulated spin about its axle (x).
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    /// Share of the body's mass this wheel carries at rest (kg).
    float sprungMass() const { return sprungMass_; }
    /// Current compression, 0 fully extended .. suspensionDistance fully compressed (m).
    float compression() const { return compression_; }
    Rigidbody* attachedRigidbody() const { return body_; }
    /// Layers the suspension ray sees (the wheel layer's collision-matrix row).
    LayerMask groundMask() const { return groundMask_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;

    float substepSpeedThreshold_ = 5.0f;
    int substepsBelow_ = 5;
    int substepsAbove_ = 1;

    float angularVelocity_ = 0.0f;  ///< rad/s
    float spinAngle_ = 0.0f;        ///< radians about the axle, for the model
    float sprungMass_ = 0.0f;
    float compression_ = 0.0f;
    bool grounded_ = false;
    WheelHit hit_{};
    Vector3 poseCenter_{0.0f};
    Quaternion poseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    LayerMask groundMask_ = PhysicsLayers::kAllLayers;
    Vector3 attachPoint_{0.0f};  ///< world attachment point, found once a step for the rays and masses

    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;
};

}  // namespace sr
