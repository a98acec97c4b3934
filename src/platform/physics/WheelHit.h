#pragma once

#include "platform/core/MathTypes.h"

namespace sr {

class Collider;

/// A wheel's ground contact in the last physics step (`WheelCollider::GetGroundHit`).
/// Slip definitions and signs are those stated in WheelCollider.h.
struct WheelHit {
    Vector3 point{0.0f};        ///< contact point on the ground (world)
    Vector3 normal{0.0f};       ///< ground normal at the contact (unit, world)
    Vector3 forwardDir{0.0f};   ///< the wheel's rolling direction in the ground plane (unit, world)
    Vector3 sidewaysDir{0.0f};  ///< the wheel's right in the ground plane (unit, world)
    float force = 0.0f;         ///< suspension force pushing the body up at the contact (N, >= 0); the tyre's normal load
    float forwardSlip = 0.0f;   ///< slip ratio along forwardDir, > 0 when the wheel spins faster than the ground
    float sidewaysSlip = 0.0f;  ///< slip angle (rad), > 0 when the contact slides towards sidewaysDir
    float forwardForce = 0.0f;  ///< tyre force on the body along forwardDir (N), mean over the step's sub-steps
    float sidewaysForce = 0.0f; ///< tyre force on the body along sidewaysDir (N), mean over the step's sub-steps
    Collider* collider = nullptr;  ///< what the wheel stands on
};

}  // namespace sr
