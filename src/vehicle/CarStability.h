#pragma once

#include <array>

#include "platform/core/MathTypes.h"

namespace sr {

class VDK_CarControllerV3;
struct HandlingModeSettings;

/// Chassis helpers of the car controller as plain functions: the traction
/// helper's tyre stiffness factors, the anti-roll bars, the airborne and
/// jump limits and the upside-down recovery. Wheels are ordered front left,
/// front right, rear left, rear right.
class CarStability {
public:
    struct StiffnessFactors {
        float forward = 1.0f;
        float sideways = 1.0f;
    };
    /// Front tyres: full forward stiffness, the handling's front sideways share.
    static StiffnessFactors FrontTractionFactors(const HandlingModeSettings& handling);
    /// Rear tyres: extra forward grip for burnouts below 60 km/h, extra
    /// sideways grip growing with speed up to 300 km/h, both shaped by the
    /// grip left at the tyre's combined slip.
    static StiffnessFactors RearTractionFactors(float speedKmh, float totalSlip, const HandlingModeSettings& handling);

    /// Suspension travel 0 (compressed) .. 1 (extended); 1 without ground contact.
    static float SuspensionTravel(bool grounded, float contactHeightInWheelFrame, float radius,
                                  float suspensionDistance);

    struct AntiRollStiffness {
        float frontHorizontal = 5000.0f;
        float rearHorizontal = 5000.0f;
        float vertical = 5000.0f;
    };
    /// Force (N, along each wheel's up axis) of the two axle bars and the two
    /// side pitch bars; wheels without ground contact get none.
    static std::array<float, 4> AntiRollForces(const std::array<float, 4>& travel,
                                               const std::array<bool, 4>& grounded, const AntiRollStiffness& k);

    /// Most roll and pitch rate (rad/s) of a car not standing on all four wheels.
    static constexpr float kAirborneTiltRate = 0.05f;
    static constexpr float kAirborneMaxRise = 0.1f;  ///< m/s
    /// Airborne limits: roll and pitch rates capped, rising no faster than 0.1 m/s.
    static void LimitAirborne(Vector3& velocity, Vector3& angularVelocity);

    static constexpr float kJumpLimitAngularVelocity = 0.5f;  ///< rad/s
    /// Jump limit: vertical velocity kept within -1..0.2 m/s.
    static void LimitJump(Vector3& velocity);

    static constexpr float kRecoverySeconds = 3.0f;
    static constexpr float kRecoveryLift = 3.0f;  ///< metres
    /// Whether a car counts as lying on its side or roof: slow, not kinematic
    /// and rolled strictly between 60 and 300 degrees.
    static bool IsStuckTilted(float speedKmh, bool kinematic, float rollDeg);
    /// Adds the frame to the tilted time; true when the car is due to be
    /// righted (the time then restarts from 0). The time is kept across
    /// short tilts, so several add up.
    static bool RecoveryStep(float& resetTime, float speedKmh, bool kinematic, float rollDeg, float dt);

    // --- the car controller's stability steps, on its state ---

    /// Physics step, first: the acceleration in the car's frame and the yaw rate.
    static void MeasureGForce(VDK_CarControllerV3& car, float dt);
    /// Physics step, while jumps are limited: vertical speed and spin capped.
    static void LimitJumping(VDK_CarControllerV3& car);
    /// Physics step: the two axle bars and the two side pitch bars.
    static void ApplyAntiRollBars(VDK_CarControllerV3& car);
    /// Physics step: the tyre stiffness factors of all four wheels.
    static void RunTractionHelper(VDK_CarControllerV3& car);
    /// Physics step: roll, pitch and rise limits while not all four wheels are down.
    static void RunAirborneHelper(VDK_CarControllerV3& car);
    /// Frame: rights a car that has lain slow on its side or roof for 3 s.
    static void RunUpsideDownRecovery(VDK_CarControllerV3& car, float dt);
};

}  // namespace sr
