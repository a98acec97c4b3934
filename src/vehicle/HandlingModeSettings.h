#pragma once

#include <string>
#include <string_view>

#include "platform/store/JsonRecord.h"
#include "platform/vehicle/TireFrictionModel.h"

namespace sr {

class ResourceLoader;
struct HandlingConfig;

/// Gearbox, traction, drag and steering-assist parameters of a driver. The
/// player's asset is the global vehicle settings' active one; bots carry their
/// own. A long-lived data asset, loaded from assets/handling and retuned at run
/// time by the remote "handling" record.
struct HandlingModeSettings {
    /// N·m added to the scaled engine torque before the curve. Typically 150.
    float RotationInertiaCompensation = 150.0f;
    bool ABS = true;             ///< Lets a braked wheel go while it slips past `ABSThreshold`.
    bool SteeringHelper = true;  ///< Turns the velocity with the heading and adds yaw with the steering.
    bool TractionHelper = true;  ///< Reshapes the tyres' stiffness by slip and speed.
    /// Carried for authoring: the wheel models re-align every frame either way.
    bool ApplyCounterSteering = true;
    /// Steering input units per second (full lock from centre in 1 / rate s). Typically 1.3..6.
    float movementRate = 1.3f;
    /// Extra steering input units per second back toward or across centre. Typically 1.7..6.
    float autoCenterRate = 1.7f;
    float SteerAngle = 25.0f;  ///< Low-speed steering lock (degrees). Typically 25.
    /// Steering lock (degrees) from `HighspeedsteerAngleAtspeed` on. Typically 10.
    float HighspeedsteerAngle = 10.0f;
    /// Speed (km/h) where the high-speed lock is reached. Typically 150.
    float HighspeedsteerAngleAtspeed = 150.0f;
    /// m/s below which the yaw assist acts only under throttle
    float SteerHelperVelocityDeadZoneStart = 5.0f;
    float SteerHelperVelocityDeadZoneEnd = 15.0f;  ///< m/s from which the yaw assist acts in full
    /// Brake pedal times |forward slip ratio| at which ABS releases a wheel. Typically 0.35.
    float ABSThreshold = 0.35f;
    /// Traction-control limit (times the tyre's grip) at low rpm; no unit. Typically 1.5.
    float TCSValStart = 1.5f;
    /// Traction-control limit (times the tyre's grip) at high rpm; no unit. Typically 0.9.
    float TCSValEnd = 0.9f;
    float TCSRPMStart = 0.625f;  ///< Share of the rev limit (0..1) where the limit starts to move
    float TCSRPMEnd = 0.95f;     ///< Share of the rev limit (0..1) where it reaches `TCSValEnd`
    /// Body drag (1/s) off throttle, driving straight. Typically 0.05.
    float DragOffThrottleForward = 0.05f;
    float DragOffThrottleSideways = 0.4f;  ///< Body drag (1/s) off throttle, fully sideways. Typically 0.4.
    /// Share of a gear's speed (0..1) at which it shifts up. Typically 0.9.
    float GearBoxUpshiftSpeedRatio = 0.9f;
    /// Share of a gear's speed (0..1) below which it may shift down. Typically 0.5.
    float GearBoxDownshiftSpeedRatio = 0.5f;
    /// Scales the rear tyres' traction limit in the drift-upshift test (no unit).
    float GearBoxUpshiftTractionForceRatio = 0.9f;
    /// Least forward over wheel speed (no unit) for a drift upshift.
    float GearBoxUpshiftForwardSlipSpeed = 0.6f;
    /// Seconds since the last shift before a drift upshift or any downshift.
    float GearBoxDriftShiftTime = 3.0f;
    float GearBoxUpshiftSidewaysSlip = 0.4f;    ///< Least mean rear sideways slip for a drift upshift.
    float GearBoxUpshiftForwardSlip = 0.4f;     ///< Least mean rear forward slip for a drift upshift.
    float GearBoxDownshiftSidewaysSlip = 0.2f;  ///< A downshift needs the mean sideways slip below this...
    float GearBoxDownshiftForwardSlip = 0.2f;   ///< ...or the mean forward slip below this.
    float CounterSteeringFactor = 1.0f;         ///< carried for authoring; the controller does not read it
    /// km/h where the steer helper's strengths start to rise from their base
    float SteerHelperSpeedMin = 150.0f;
    float SteerHelperSpeedMax = 350.0f;  ///< km/h where they reach their maximum
    /// Share (0..1) of a heading change the velocity follows, low speed.
    float SteerHelperLinearVelStrengthBase = 0.1f;
    float SteerHelperLinearVelStrengthMax = 0.5f;  ///< Same, at `SteerHelperSpeedMax` and above.
    /// Yaw added per second (rad/s² at full lock), low speed.
    float SteerHelperBaseAngularVelStrength = 1.0f;
    float SteerHelperMaxAngularVelStrength = 4.0f;  ///< Same, at `SteerHelperSpeedMax` and above.
    /// Front tyres' sideways stiffness factor (no unit). Typically 0.9.
    float FrontSidewaysSideStiffness = 0.9f;
    /// Rear tyres' stiffness factor, both ways (no unit). Typically 1.
    float RearTireFrictionPowerMult = 1.0f;
    /// Extra rear forward stiffness at rest, gone by 60 km/h (share). Typically 0.3.
    float BurnoutForwardGripOffset = 0.3f;
    /// Extra rear sideways stiffness per 100 km/h, up to 300 (share). Typically 0.3.
    float SpeedSidwaysGripOffset = 0.3f;
    /// Rear sideways grip by combined slip.
    TireFrictionModel SidewaysTireFriction = DefaultSidewaysFriction();
    /// Rear forward grip by combined slip.
    TireFrictionModel ForwardTireFriction = DefaultForwardFriction();

    /// Full grip up to a quarter (sideways) or a third (forward) of slip, then
    /// down to about two thirds when the tyre slides or spins: a locked or
    /// spinning rear wheel lets the tail step out, and the grip comes back as
    /// the slide is caught.
    static TireFrictionModel DefaultSidewaysFriction();
    static TireFrictionModel DefaultForwardFriction();

    /// Takes the remote "handling" record: the steer helper's speed band and
    /// strengths (per mille) and the two steering rates (tenths). Nothing else changes.
    void InitializeFromConfig(const HandlingConfig& config);

    /// The player's and the bots' authored assets in the assets folder.
    static constexpr const char* PlayerAssetFile = "handling/player_handling.json";
    static constexpr const char* BotAssetFile = "handling/bot_handling.json";

    /// Reads an authored handling asset as strictly as every other asset: keys
    /// must be fields of the asset, of their own type (missing keys keep their
    /// values). A file that cannot be read or is malformed is refused whole:
    /// false, `error` as "file: field: what", and the asset keeps its values, so
    /// the caller stops rather than drive on built-in handling.
    bool Load(const ResourceLoader& resources, std::string_view relativePath, std::string& error);
    /// The same, logging the refusal as an error.
    bool Load(const ResourceLoader& resources, std::string_view relativePath);
};

SR_JSON_RECORD(HandlingModeSettings, RotationInertiaCompensation, ABS, SteeringHelper, TractionHelper,
               ApplyCounterSteering, movementRate, autoCenterRate, SteerAngle, HighspeedsteerAngle,
               HighspeedsteerAngleAtspeed, SteerHelperVelocityDeadZoneStart, SteerHelperVelocityDeadZoneEnd,
               ABSThreshold, TCSValStart, TCSValEnd, TCSRPMStart, TCSRPMEnd, DragOffThrottleForward,
               DragOffThrottleSideways, GearBoxUpshiftSpeedRatio, GearBoxDownshiftSpeedRatio,
               GearBoxUpshiftTractionForceRatio, GearBoxUpshiftForwardSlipSpeed, GearBoxDriftShiftTime,
               GearBoxUpshiftSidewaysSlip, GearBoxUpshiftForwardSlip, GearBoxDownshiftSidewaysSlip,
               GearBoxDownshiftForwardSlip, CounterSteeringFactor, SteerHelperSpeedMin, SteerHelperSpeedMax,
               SteerHelperLinearVelStrengthBase, SteerHelperLinearVelStrengthMax,
               SteerHelperBaseAngularVelStrength, SteerHelperMaxAngularVelStrength,
               FrontSidewaysSideStiffness, RearTireFrictionPowerMult, BurnoutForwardGripOffset,
               SpeedSidwaysGripOffset, SidewaysTireFriction, ForwardTireFriction)

}  // namespace sr
