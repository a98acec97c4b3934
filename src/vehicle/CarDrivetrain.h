#pragma once

#include <vector>

namespace sr {

class CarEngineTorquePreset;
class VDK_CarControllerV3;
struct HandlingModeSettings;

/// The car controller's drivetrain arithmetic as plain functions of plain
/// values: effective pedals, engine speed and torque, clutch, rev cut, gear
/// ratios, automatic shifting, traction control, braking with ABS and drag.
/// Speeds in km/h, engine and wheel speeds in rpm, torques in N·m, times in s.
class CarDrivetrain {
public:
    /// Below this share of the rev limit the engine pulls fully; the soft cut
    /// fades the torque out between it and the limit.
    static constexpr float kSoftCutStart = 0.95f;
    /// The hard cut engages at this multiple of the rev limit.
    static constexpr float kHardCutFactor = 1.05f;
    /// How fast the engine follows its target speed, rpm per second.
    static constexpr float kEngineFollowRate = 20000.0f;
    /// The traction multiplier below 10 km/h forward and in reverse: no limit in practice.
    static constexpr float kLaunchTractionMultiplier = 10.0f;

    /// What the pedals mean: in automatic mode (not semi-automatic) the brake
    /// pedal drives a reversing car and the throttle pedal brakes it.
    struct PedalState {
        float gasInput = 0.0f;    ///< raw throttle 0..1
        float brakeInput = 0.0f;  ///< raw brake 0..1
        float fuelInput = 0.0f;   ///< 1 while the engine runs
        int direction = 1;        ///< 1 forward, -1 reverse
        bool automaticGear = true;
        bool semiAutomaticGear = false;
        bool changingGear = false;
        bool cutGas = false;
    };
    static float EffectiveThrottle(const PedalState& pedals);
    static float EffectiveBrake(const PedalState& pedals);

    /// `multStart` below `cutoffStart`, `multEnd` from `cutoffEnd` on, linear between.
    static float LinearCutoff(float inputValue, float cutoffStart, float cutoffEnd, float multStart, float multEnd);

    /// Engine speed the rear wheels ask for: the faster one when both turn
    /// forward, otherwise minus the slower one (so a reversing car reads positive).
    static float DrivenWheelRpm(float rearLeftRpm, float rearRightRpm);
    /// Soft rev cut 0..1 from the coupled share of the rev limit.
    static float SoftCut(float rpmFraction);

    struct EngineInput {
        float throttle = 0.0f;     ///< effective throttle 0..1
        float wheelRpm = 0.0f;     ///< from `DrivenWheelRpm`
        float gearRatio = 1.0f;    ///< of the current gear
        float externalSpeedMult = 1.0f;
        float externalTorqueMult = 1.0f;
        float minEngineRPM = 800.0f;
        float maxEngineRPM = 7000.0f;
        float engineTorque = 0.0f;  ///< peak torque of the setup
        float gearRatioQ = 1.0f;
        float rotationInertiaCompensation = 150.0f;
        float engineInertia = 1.4f;
        float engineRPM = 0.0f;  ///< current engine speed
        float clutch = 0.0f;     ///< 0 engaged .. 1 open
        float dt = 0.02f;        ///< physics step
        const CarEngineTorquePreset* torqueCurve = nullptr;  ///< null: the engine makes no torque
    };
    struct EngineOutput {
        float engineRPM = 0.0f;      ///< new engine speed
        float engineRawRPM01 = 0.0f; ///< coupled rpm as a share of the limit
        float coupledRpm = 0.0f;     ///< what the wheels and the gear ask of the engine
        float freeRpm = 0.0f;        ///< where a free-revving engine would be
        float torque = 0.0f;         ///< engine torque at the crank
        float spinRatio = 1.0f;      ///< free over coupled rpm when the engine runs ahead of the wheels
    };
    /// One physics step of the engine (speed, soft cut, torque, clutch blend).
    static EngineOutput EngineStep(const EngineInput& in);

    /// Share of the engine's drive reverse still gives at `reverseKmh` backwards:
    /// all of it up to 85 % of the reverse gear's speed, none from that speed on.
    static float ReverseDriveShare(float reverseKmh, float reverseSpeed);

    /// Torque each rear wheel is asked for (half the engine's through the gear).
    static float WheelDriveTorque(const EngineOutput& engine, float gearRatio, float externalSpeedMult);
    /// Display value: drive torque at the wheel over 2500 times the wheel radius.
    static float PredictedAcceleration(const EngineOutput& engine, float gearRatio, float wheelRadius);
    /// Traction-control multiplier: 10 below 10 km/h forward (and in reverse),
    /// the handling's rpm-dependent value from 20 km/h, linear between.
    static float TractionMultiplier(float forwardSpeedKmh, float engineRawRPM01, const HandlingModeSettings& handling);
    /// Motor torque a wheel receives through the clutch, limited to 0..1,000,000.
    static float ClutchedMotorTorque(float torque, float clutch);

    /// Whether the automatic gearbox may engage reverse, given its last value.
    static bool ReversePermission(bool previous, bool autoReverse, float effectiveBrake, float speedKmh,
                                  float forwardVelocity);

    /// Hard rev cut with hysteresis: on at 1.05 times the limit, off below the limit.
    static bool RevCut(bool cutGas, bool useRevLimiter, float engineRPM, float maxEngineRPM);

    /// Idle share of the engine: 1 - rpm / idle rpm, clamped; 0 while it is off.
    static float IdleInput(bool engineRunning, float engineRPM, float minEngineRPM);

    struct ClutchInput {
        float clutch = 0.0f;          ///< current value
        float speedKmh = 0.0f;        ///< body speed
        float rearWheelSpeedKmh = 0.0f;  ///< mean of the two rear wheels' rolling speed
        float throttle = 0.0f;        ///< effective throttle
        float handbrake = 0.0f;
        bool changingGear = false;
        bool cutGas = false;
        float dt = 0.02f;  ///< frame time
    };
    /// One frame of the clutch: slipping at a standstill, closing by 10 km/h
    /// of wheel speed, opening during gear changes, open with the handbrake.
    static float ClutchStep(const ClutchInput& in);

    /// Per-forward-gear ratios and the speeds at which each reaches the rev limit.
    struct GearTable {
        float gearRatioQ = 1.0f;
        std::vector<float> gearRatios;
        std::vector<float> gearSpeeds;
        float reverseSpeed = 35.0f;  ///< km/h backwards where reverse stops pulling
    };
    /// Spreads the gears from 30 % of the design top speed (over 0.95) in first
    /// to all of it in top gear; reverse pulls up to under half the first gear's
    /// speed, 25 to 40 km/h. False (and nothing changed) when an input
    /// cannot make a table: fewer than one gear, or a non-positive rev limit,
    /// top speed or wheel radius. A single gear reaches the limit at top speed.
    static bool GenerateGearTable(int gearCount, float maxEngineRPM, float maxSpeed, float wheelRadius,
                                  GearTable& table);
    /// Overall ratio at which the engine reaches `maxEngineRPM` with the wheels at `gearSpeedKmh`.
    static float GearRatioForSpeed(float maxEngineRPM, float topSpeedKmh, float gearSpeedKmh, float wheelRadius);

    /// What the automatic gearbox decides in one frame.
    struct ShiftInput {
        int currentGear = 0;
        int totalGears = 1;
        const float* gearRatios = nullptr;  ///< `totalGears` entries
        const float* gearSpeeds = nullptr;
        float engineTorque = 0.0f;
        float gearRatioQ = 1.0f;
        float externalSpeedMult = 1.0f;
        float bodyMass = 1000.0f;
        float wheelRadius = 0.3f;
        float zSpeed = 0.0f;              ///< km/h
        float maxZSpeedWheelSpin = 0.0f;  ///< km/h
        float wheelSpinSpeedRatio = 0.0f;
        float avgForwardSlip = 0.0f;
        float avgSidewaysSlip = 0.0f;
        float secondsSinceShift = 0.0f;
    };
    struct ShiftDecision {
        int shift = 0;  ///< +1 up, -1 down, 0 stay
        bool isNextGearDriftable = false;
    };
    static ShiftDecision AutomaticShift(const ShiftInput& in, const HandlingModeSettings& handling);

    /// Brake torque a wheel receives; ABS releases it (0) while the forward slip
    /// is at or past the threshold. `absActive` is set or cleared only when ABS
    /// is in charge (on, and the handbrake not pulled).
    static float AbsBrakeTorque(float brake, float forwardSlip, bool absEnabled, float absThreshold,
                                float handbrakeInput, bool& absActive);

    /// Body drag off throttle: more when the car slides sideways, none at full throttle or handbrake.
    static float OffThrottleDrag(float driftAngleDeg, float throttle, float handbrake,
                                 const HandlingModeSettings& handling);

    // --- the car controller's drivetrain steps, on its settings and state ---

    /// Frame, first thing of the gearbox: one sample of the rear wheels' slips
    /// and rolling speed into the rings, and their means.
    static void UpdateSlipAverages(VDK_CarControllerV3& car);
    /// Frame: slip averages, automatic reverse and back, forward speed and
    /// wheel spin, then (automatic gearbox, no change running) up- and downshifts.
    static void RunGearbox(VDK_CarControllerV3& car);
    /// Frame, after the gearbox: the idle share and one step of the clutch.
    static void RunClutch(VDK_CarControllerV3& car, float dt);
    /// Physics step: engine speed and torque, reverse permission, the drive
    /// torque and traction-control limit of the rear wheels, off-throttle drag.
    static void RunEngine(VDK_CarControllerV3& car, float dt);
    /// Physics step: the handbrake on the rear wheels, or the brake pedal split
    /// front and rear; each wheel through ABS.
    static void RunBraking(VDK_CarControllerV3& car);
};

}  // namespace sr
