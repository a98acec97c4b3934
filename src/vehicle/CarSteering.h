#pragma once

namespace sr {

class VDK_CarControllerV3;
struct HandlingModeSettings;

/// Steering arithmetic of the car controller as plain functions: the
/// speed-dependent lock, the smoothing of the driver's steering input, and the
/// steer helper's strengths. Angles in degrees, speeds in km/h unless noted.
class CarSteering {
public:
    /// Steering lock: the low-speed lock blending into the high-speed lock,
    /// reached at `highSpeedLockAtSpeed` and kept above it.
    static float SteerLock(float lowSpeedLock, float highSpeedLock, float highSpeedLockAtSpeed, float speedKmh);
    /// Front-wheel angle for a steering input -1..1 within the lock.
    static float WheelAngle(float steerInput, float steerLock);

    /// Rate at which the steering input moves toward `target`: the handling's
    /// movement rate, plus its auto-centre rate while steering back toward the
    /// centre or across it (zero counts as positive).
    static float InputRate(float current, float target, float movementRate, float autoCenterRate);
    /// One frame of steering-input smoothing toward `target` (clamped to -1..1).
    static float SmoothInput(float current, float target, float movementRate, float autoCenterRate, float dt);
    /// Steering target of a bot: its wanted wheel angle over the current lock, clamped to -1..1.
    static float BotTarget(float aiTargetSteerAngle, float steerLock);

    /// Share of the way through the steer helper's speed band (0 when the band is empty).
    static float HelperSpeedWeight(float speedKmh, const HandlingModeSettings& handling);
    /// Share of the way through the helper's dead zone, in m/s (0 when the zone is empty).
    static float DeadZoneWeight(float velocityMs, const HandlingModeSettings& handling);

    struct YawAssistInput {
        float dt = 0.02f;
        float steerInput = 0.0f;
        int direction = 1;
        float speedKmh = 0.0f;
        float velocityMs = 0.0f;  ///< body speed in m/s
        float throttle = 0.0f;    ///< effective throttle
        float handbrake = 0.0f;
    };
    /// Yaw rate (rad/s) the steer helper adds this step: full above the dead
    /// zone, only under throttle below it.
    static float YawAssist(const YawAssistInput& in, const HandlingModeSettings& handling);
    /// Share of a heading change the steer helper turns the velocity by.
    static float LinearVelocityStrength(float speedKmh, const HandlingModeSettings& handling);

    /// Steering-wheel model roll toward -3 times the wheel angle, by the
    /// wrapped difference times min(5 * dt, 1).
    static float SteeringWheelRoll(float currentRoll, float frontWheelSteerAngle, float dt);

    // --- the car controller's steering steps, on its state ---

    /// Physics step: makes the steering and velocity markers on the first
    /// call; then, with a wheel on the ground, the angle between where the
    /// front wheels point and where the car goes, and the drift angle.
    static void UpdateSteeringGeometry(VDK_CarControllerV3& car, float dt);
    /// Physics step: the speed-dependent lock, the front wheels' angle, and
    /// the steering-wheel model following it.
    static void SteerFrontWheels(VDK_CarControllerV3& car, float dt);
    /// Physics step: turns the velocity with the heading and adds yaw with the
    /// steering (the body is moved only while the helper forces are on).
    static void RunSteerHelper(VDK_CarControllerV3& car, float dt);
};

}  // namespace sr
