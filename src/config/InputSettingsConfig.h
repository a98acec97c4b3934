#pragma once

#include "platform/store/JsonRecord.h"

namespace sr {

/// The remote record "inputconfig", consumed by `InputSettingsManager`, copied one to one; sensitivities are
/// x 100. A new record holds the built-in defaults; its JSON keys are the field names.
struct InputSettingsConfig {
    static constexpr const char* RemoteKey = "inputconfig";

    int DefInpMod = 1;       ///< default input mode: 0 tilt, 1 buttons, 2 steering wheel
    int DefGyroSens = 315;   ///< default tilt sensitivity x 100
    int MinGyroSens = 215;   ///< minimum tilt sensitivity x 100
    int MaxGyroSens = 415;   ///< maximum tilt sensitivity x 100
    int DefSteerSens = 100;  ///< default steering sensitivity x 100
    int MinSteerSens = 50;   ///< minimum steering sensitivity x 100
    int MaxSteerSens = 150;  ///< maximum steering sensitivity x 100
};

SR_JSON_RECORD(InputSettingsConfig, DefInpMod, DefGyroSens, MinGyroSens, MaxGyroSens, DefSteerSens,
               MinSteerSens, MaxSteerSens)

}  // namespace sr
