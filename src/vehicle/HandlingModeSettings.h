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
    float RotationInertiaCompensation = 150.0f;  ///< N·m added to the scaled engine torque before the curve
    bool ABS = true;
    bool SteeringHelper = true;
    bool TractionHelper = true;
    bool ApplyCounterSteering = true;
    float movementRate = 1.3f;    ///< steering input units per second
    float autoCenterRate = 1.7f;  ///< extra rate while steering back toward centre
    float SteerAngle = 25.0f;             ///< low-speed steering lock, degrees
    float HighspeedsteerAngle = 10.0f;    ///< steering lock at `HighspeedsteerAngleAtspeed`, degrees
    float HighspeedsteerAngleAtspeed = 150.0f;  ///< km/h
    float SteerHelperVelocityDeadZoneStart = 5.0f;  ///< m/s
    float SteerHelperVelocityDeadZoneEnd = 15.0f;   ///< m/s
    float ABSThreshold = 0.35f;  ///< brake times |forward slip| at which ABS releases a wheel
    float TCSValStart = 1.5f;    ///< traction-control multiplier at low rpm
    float TCSValEnd = 0.9f;      ///< traction-control multiplier at high rpm
    float TCSRPMStart = 0.625f;  ///< rpm fraction where the multiplier starts to move
    float TCSRPMEnd = 0.95f;     ///< rpm fraction where it reaches `TCSValEnd`
    float DragOffThrottleForward = 0.05f;   ///< body drag off throttle, driving straight
    float DragOffThrottleSideways = 0.4f;   ///< body drag off throttle, fully sideways
    float GearBoxUpshiftSpeedRatio = 0.9f;
    float GearBoxDownshiftSpeedRatio = 0.5f;
    float GearBoxUpshiftTractionForceRatio = 0.9f;
    float GearBoxUpshiftForwardSlipSpeed = 0.6f;
    float GearBoxDriftShiftTime = 3.0f;  ///< seconds
    float GearBoxUpshiftSidewaysSlip = 0.4f;
    float GearBoxUpshiftForwardSlip = 0.4f;
    float GearBoxDownshiftSidewaysSlip = 0.2f;
    float GearBoxDownshiftForwardSlip = 0.2f;
    float CounterSteeringFactor = 1.0f;  ///< carried for authoring; the controller does not read it
    float SteerHelperSpeedMin = 150.0f;  ///< km/h
    float SteerHelperSpeedMax = 350.0f;  ///< km/h
    float SteerHelperLinearVelStrengthBase = 0.1f;
    float SteerHelperLinearVelStrengthMax = 0.5f;
    float SteerHelperBaseAngularVelStrength = 1.0f;
    float SteerHelperMaxAngularVelStrength = 4.0f;
    float FrontSidewaysSideStiffness = 0.9f;
    float RearTireFrictionPowerMult = 1.0f;
    float BurnoutForwardGripOffset = 0.3f;
    float SpeedSidwaysGripOffset = 0.3f;
    TireFrictionModel SidewaysTireFriction = DefaultSidewaysFriction();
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
               SteerHelperBaseAngularVelStrength, SteerHelperMaxAngularVelStrength, FrontSidewaysSideStiffness,
               RearTireFrictionPowerMult, BurnoutForwardGripOffset, SpeedSidwaysGripOffset, SidewaysTireFriction,
               ForwardTireFriction)

}  // namespace sr
