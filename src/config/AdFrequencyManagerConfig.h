#pragma once

#include "platform/store/JsonRecord.h"

namespace sr {

/// The remote record "admanager", consumed by `AdFrequencyManager`.
/// A new record holds the built-in defaults; its JSON keys are the field names.
struct AdFrequencyManagerConfig {
    static constexpr const char* RemoteKey = "admanager";

    int RwC = 5000;  ///< cash paid for a rewarded video
    int RwG = 10;    ///< gems paid for a rewarded video
    int Int = 30;    ///< minimum seconds between interstitials
    int PrHbF = 1;   ///< interstitial frequency before a highway battle
    int PsHbF = 1;   ///< interstitial frequency after a highway battle
    int PrFdF = 1;   ///< interstitial frequency before a free drive
    int PsFdF = 1;   ///< interstitial frequency after a free drive
};

SR_JSON_RECORD(AdFrequencyManagerConfig, RwC, RwG, Int, PrHbF, PsHbF, PrFdF, PsFdF)

}  // namespace sr
