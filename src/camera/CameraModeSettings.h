#pragma once

#include <string>

#include "config/CameraSettingsConfig.h"

namespace sr {

/// The race camera's parameters. A data asset for the whole run; the remote
/// record "camconfig" retunes it, and the boot stores `DefaultCameraMode` as
/// the first "CameraMode" setting.
struct CameraModeSettings {
    std::string DefaultCameraMode = "TPV";  ///< "TPV" third person, "FPV" first person
    float DeltaDistance = 6.0f;
    float CameraAngle = 4.0f;
    float Height = 2.0f;
    float MinimumFOV = 55.0f;
    float MaximumFOV = 70.0f;
    float MaxFovSpeed = 300.0f;
    float HoodCameraFOV = 70.0f;
    float WheelCameraFOV = 60.0f;
    float FpsGMultZ = 1.0f;
    float FpsGMultLerp = 1.0f;
    float FpsRotMult = 0.1f;
    float FpsRotMax = 15.0f;
    float FpsRotLerp = 40.0f;
    float FpsHorizonStabilization = 0.5f;
    float MaximumTilt = 15.0f;
    float heightDamping = 5.0f;
    float rotationDampingMin = 0.0f;
    float rotationDampingMax = 3.0f;
    float DriftAngleShiftMult = 0.5f;
    float FRBalance = 0.5f;

    /// Copies the remote record one to one, field by field in order.
    void InitializeFromConfig(const CameraSettingsConfig& config) {
        DefaultCameraMode = config.DefCam;
        DeltaDistance = config.DltDist;
        CameraAngle = config.CamAngle;
        Height = config.Height;
        MinimumFOV = config.MinFOV;
        MaximumFOV = config.MaxFOV;
        MaxFovSpeed = config.MaxFOVSpeed;
        HoodCameraFOV = config.HoodCamFOV;
        WheelCameraFOV = config.WheelCamFOV;
        FpsGMultZ = config.FpvGMultZ;
        FpsGMultLerp = config.FpvGMultLerp;
        FpsRotMult = config.FpvRotMult;
        FpsRotMax = config.FpvRotMax;
        FpsRotLerp = config.FpvRotLerp;
        FpsHorizonStabilization = config.FpvStab;
        MaximumTilt = config.MaxTilt;
        heightDamping = config.HeightDamp;
        rotationDampingMin = config.RotDampMin;
        rotationDampingMax = config.RotDampMax;
        DriftAngleShiftMult = config.DriftAngleShightMult;
        FRBalance = config.FRBalance;
    }
};

}  // namespace sr
