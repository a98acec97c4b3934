#pragma once

#include "platform/store/JsonRecord.h"

namespace sr {

/// The remote record "quality", consumed by `QualitySwitchSettings`.
/// A new record holds the built-in defaults; its JSON keys are the field names.
struct QualitySwitchConfig {
    static constexpr const char* RemoteKey = "quality";

    bool IsOn = true;  ///< IsQualitySwitchActive
    int SmplSz = 64;   ///< SampleCapacity
    int SmplCnt = 3;   ///< MinSampleCount
    int DnIndx = 4;    ///< DownscaleQualityIndexLimit
    int MinIndx = 6;   ///< ZeroQualityIndexLimit
    int FPS = 60;      ///< FPSLimit; also applied at once as the engine's target frame rate
};

SR_JSON_RECORD(QualitySwitchConfig, IsOn, SmplSz, SmplCnt, DnIndx, MinIndx, FPS)

}  // namespace sr
