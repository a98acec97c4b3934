#pragma once

#include "platform/core/MathTypes.h"

namespace sr {

class Transform;

/// The steering's and the chassis helpers' state while a car drives; the
/// controller, CarSteering and CarStability update it every physics step.
/// Angles in degrees; a positive angle turns right (seen from above).
struct CarChassisState {
    /// Current steering lock (degrees, > 0): the low-speed lock blending into
    /// the handling's high-speed lock with speed; recomputed every step.
    float steerAngle = 40.0f;
    /// Low-speed lock (degrees): the handling's `SteerAngle` when the car was
    /// activated; a later swap of the handling leaves it. Typically 25.
    float orgSteerAngle = 25.0f;
    float caliperRotationAngle = 0.0f;  ///< Angle last given to the front wheels (degrees, + right).
    /// Marker "Steering Direction", made on the first controlled step.
    Transform* steeringDirection = nullptr;
    /// Marker "Velocity Direction", made on the first controlled step.
    Transform* velocityDirection = nullptr;
    bool wheelsContacted = false;  ///< At least one wheel touched the ground in the last step.
    /// Yaw rate (degrees per second, + turning right) times the forward speed
    /// in m/s clamped to -1..1, so it fades out at a standstill and flips in reverse.
    float velocityAngle = 0.0f;
    /// Angle from the velocity marker to the steering marker (degrees, + right).
    float currSteerAngle = 0.0f;
    /// Angle between the body's velocity and its forward axis (degrees, signed
    /// like `currSteerAngle`); 0 when standing.
    float rawDriftAngle = 0.0f;
    Vector3 m_lastVelocity{0.0f};     ///< Body velocity of the previous step (m/s, world).
    Vector3 localAcceleration{0.0f};  ///< Acceleration in the car's frame (m/s², x right, y up, z forward).
    float oldRotation = 0.0f;         ///< Body heading at the previous steer-helper step (degrees, 0..360).
    /// Share (0..1) of a heading change the steer helper turns the velocity by
    /// this step. Typically 0.1..0.5.
    float steerHelperLinearVelStrength = 0.0f;
    float steerAssist = 0.0f;  ///< Yaw rate the steer helper added this step (rad/s, + right).
    /// Seconds gathered while the car lay slow on its side or roof; at 3 it is
    /// set upright. Kept across short tilts, so they add up.
    float resetTime = 0.0f;
};

}  // namespace sr
