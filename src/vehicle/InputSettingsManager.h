#pragma once

namespace sr {

struct InputSettingsConfig;

/// Control-mode default and the sensitivity ranges of the settings menu
/// (sensitivities times 100). A long-lived data asset; the remote record
/// "inputconfig" can retune it.
struct InputSettingsManager {
    int DefaultInputMode = 1;  ///< 0 tilt, 1 buttons, 2 steering wheel
    int DefaultGyroSens = 315;
    int MinGyroSens = 215;
    int MaxGyroSens = 415;
    int DefaultSteerSens = 100;
    int MinSteerSens = 50;
    int MaxSteerSens = 150;

    /// Copies the remote record field by field.
    void InitializeFromConfig(const InputSettingsConfig& config);

    /// A stored sensitivity clamped to its range, as the vehicle settings take it (value / 100).
    float SteerSensitivity(int stored) const;
    float GyroSensitivity(int stored) const;
};

}  // namespace sr
