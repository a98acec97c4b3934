#pragma once

#include <string>

namespace sr {

class IDeviceInfo;
class PrefStore;
struct CameraModeSettings;
struct InputSettingsManager;
struct VehicleSettings;

/// The player's settings as the boot reads them from the store, ready to hand
/// to the audio mixer, the renderer's quality level and the vehicle package.
struct StoredPlayerSettings {
    float masterVolume = 1.0f;         ///< "Volume" / 100
    int qualityLevel = 1;              ///< "Graphics": 0 high, 1 medium, 2 low
    std::string cameraMode = "TPV";    ///< "CameraMode"; the race camera reads it, nothing applies it at boot
    float steeringSensitivity = 1.0f;  ///< "SteerSens" / 100
    float gyroSensitivity = 3.15f;     ///< "GyroSens" / 100
    bool steerByAccelerometer = false;  ///< "controls" 0
    bool steerByOnScreenWheel = false;  ///< "controls" other than 0 and 1
    bool automaticGear = true;          ///< "gearbox" 0
    bool useMph = false;                ///< "units" 0

    /// Reads every setting in the boot's order ("Volume", "Graphics",
    /// "CameraMode", "SteerSens", "GyroSens", "controls", "gearbox", "units").
    /// A missing key gets its default written and used; a stored sensitivity is
    /// clamped to its range for use but never written back.
    static StoredPlayerSettings Load(PrefStore& store, const InputSettingsManager& input,
                                     const CameraModeSettings& camera, const IDeviceInfo& device);

    /// Writes the driving settings into the vehicle package's global settings.
    void ApplyTo(VehicleSettings& vehicle) const;

    /// The clamp of the stored sensitivities: the minimum is tested first.
    static int ClampSensitivity(int value, int min, int max);
};

}  // namespace sr
