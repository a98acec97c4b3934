#pragma once

#include "config/InputSettingsConfig.h"

namespace sr {

/// Defaults and slider ranges of the player's input settings; sensitivities
/// are kept times 100. A data asset for the whole run; the remote record
/// "inputconfig" retunes it.
struct InputSettingsManager {
    int DefaultInputMode = 1;  ///< 0 tilt, 1 buttons, 2 steering wheel
    int DefaultGyroSens = 315;
    int MinGyroSens = 215;
    int MaxGyroSens = 415;
    int DefaultSteerSens = 100;
    int MinSteerSens = 50;
    int MaxSteerSens = 150;

    /// Copies the remote record one to one.
    void InitializeFromConfig(const InputSettingsConfig& config);
};

}  // namespace sr
