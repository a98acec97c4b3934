#pragma once

#include <string>

#include "platform/store/JsonRecord.h"

namespace sr {

/// The remote record "camconfig", consumed by `CameraModeSettings` (the race camera), copied one to one.
/// A new record holds the built-in defaults; its JSON keys are the field names.
struct CameraSettingsConfig {
    static constexpr const char* RemoteKey = "camconfig";

    std::string DefCam = "TPV";          ///< DefaultCameraMode: "TPV" third person, "FPV" first person
    float DltDist = 0.0f;                ///< DeltaDistance
    float CamAngle = 3.0f;               ///< CameraAngle
    float Height = 1.5f;                 ///< Height
    float MinFOV = 58.0f;                ///< MinimumFOV
    float MaxFOV = 63.0f;                ///< MaximumFOV
    float MaxFOVSpeed = 200.0f;          ///< MaxFovSpeed
    float HoodCamFOV = 54.0f;            ///< HoodCameraFOV
    float WheelCamFOV = 60.0f;           ///< WheelCameraFOV
    float FpvGMultZ = -0.004f;           ///< FpsGMultZ
    float FpvGMultLerp = 2.0f;           ///< FpsGMultLerp
    float FpvRotMult = 0.03f;            ///< FpsRotMult
    float FpvRotMax = 5.0f;              ///< FpsRotMax
    float FpvRotLerp = 10.0f;            ///< FpsRotLerp
    float FpvStab = 0.4f;                ///< FpsHorizonStabilization
    float MaxTilt = 0.0f;                ///< MaximumTilt
    float HeightDamp = 20.0f;            ///< heightDamping
    float RotDampMin = 4.0f;             ///< rotationDampingMin
    float RotDampMax = 8.0f;             ///< rotationDampingMax
    float DriftAngleShightMult = 30.0f;  ///< DriftAngleShiftMult
    float FRBalance = 0.3f;              ///< FRBalance
};

SR_JSON_RECORD(CameraSettingsConfig, DefCam, DltDist, CamAngle, Height, MinFOV, MaxFOV, MaxFOVSpeed,
               HoodCamFOV, WheelCamFOV, FpvGMultZ, FpvGMultLerp, FpvRotMult, FpvRotMax, FpvRotLerp, FpvStab,
               MaxTilt, HeightDamp, RotDampMin, RotDampMax, DriftAngleShightMult, FRBalance)

}  // namespace sr
