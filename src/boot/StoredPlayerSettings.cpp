#include "boot/StoredPlayerSettings.h"

#include "camera/CameraModeSettings.h"
#include "platform/services/IDeviceInfo.h"
#include "platform/store/PrefStore.h"
#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/InputSettingsManager.h"

namespace sr {

namespace {

/// The stored int, or `fallback` written and returned when the key is missing.
/// `wasMissing` tells the caller which of the two it got.
int ReadOrWriteDefault(PrefStore& store, const char* key, int fallback, bool& wasMissing) {
    wasMissing = !store.HasKey(key);
    if (wasMissing) {
        store.SetInt(key, fallback);
        return fallback;
    }
    // A value that is not a number is logged by the store and read as the default.
    return store.GetInt(key, fallback);
}

int ReadOrWriteDefault(PrefStore& store, const char* key, int fallback) {
    bool wasMissing = false;
    return ReadOrWriteDefault(store, key, fallback, wasMissing);
}

float Sensitivity(PrefStore& store, const char* key, int defaultValue, int min, int max) {
    bool wasMissing = false;
    const int value = ReadOrWriteDefault(store, key, defaultValue, wasMissing);
    // A freshly written default is used as it is; a stored value is kept in range.
    const int used = wasMissing ? value : StoredPlayerSettings::ClampSensitivity(value, min, max);
    return static_cast<float>(used) / 100.0f;
}

}  // namespace

void StoredPlayerSettings::ApplyTo(VehicleSettings& vehicle) const {
    vehicle.steeringSensitivity = steeringSensitivity;
    vehicle.gyroSensitivity = gyroSensitivity;
    vehicle.useAccelerometerForSteering = steerByAccelerometer;
    vehicle.useSteeringWheelForSteering = steerByOnScreenWheel;
    vehicle.useAutomaticGear = automaticGear;
    vehicle.useMPH = useMph;
}

int StoredPlayerSettings::ClampSensitivity(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

StoredPlayerSettings StoredPlayerSettings::Load(PrefStore& store, const InputSettingsManager& input,
                                                const CameraModeSettings& camera, const IDeviceInfo& device) {
    StoredPlayerSettings settings;
    settings.masterVolume = static_cast<float>(ReadOrWriteDefault(store, "Volume", 100)) / 100.0f;
    settings.qualityLevel = ReadOrWriteDefault(store, "Graphics", 1);

    if (!store.HasKey("CameraMode")) store.SetString("CameraMode", camera.DefaultCameraMode);
    settings.cameraMode = store.GetString("CameraMode", camera.DefaultCameraMode);

    settings.steeringSensitivity =
        Sensitivity(store, "SteerSens", input.DefaultSteerSens, input.MinSteerSens, input.MaxSteerSens);
    settings.gyroSensitivity =
        Sensitivity(store, "GyroSens", input.DefaultGyroSens, input.MinGyroSens, input.MaxGyroSens);

    const int controls = ReadOrWriteDefault(store, "controls", input.DefaultInputMode);
    settings.steerByAccelerometer = controls == 0;
    settings.steerByOnScreenWheel = controls != 0 && controls != 1;

    settings.automaticGear = ReadOrWriteDefault(store, "gearbox", 0) == 0;

    const int englishUnits = device.SystemLanguage() == "English" ? 0 : 1;
    settings.useMph = ReadOrWriteDefault(store, "units", englishUnits) == 0;
    return settings;
}

}  // namespace sr
