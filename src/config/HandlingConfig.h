#pragma once

#include "platform/store/JsonRecord.h"

namespace sr {

/// The remote record "handling", consumed by `HandlingModeSettings`.
/// A new record holds the built-in defaults; its JSON keys are the field names.
struct HandlingConfig {
    static constexpr const char* RemoteKey = "handling";

    int BsSpd = 100;   ///< SteerHelperSpeedMin, unscaled
    int MaxSpd = 300;  ///< SteerHelperSpeedMax, unscaled
    int BsAV = 0;      ///< SteerHelperBaseAngularVelStrength, per mille
    int MaxAV = 800;   ///< SteerHelperMaxAngularVelStrength, per mille
    int BsLV = 150;    ///< SteerHelperLinearVelStrengthBase, per mille
    int MaxLV = 300;   ///< SteerHelperLinearVelStrengthMax, per mille
    int MvtR = 60;     ///< movementRate, tenths
    int AcR = 60;      ///< autoCenterRate, tenths
};

SR_JSON_RECORD(HandlingConfig, BsSpd, MaxSpd, BsAV, MaxAV, BsLV, MaxLV, MvtR, AcR)

}  // namespace sr
