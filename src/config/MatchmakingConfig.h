#pragma once

#include <vector>

#include "platform/store/JsonRecord.h"

namespace sr {

/// The remote record "matchmaking", consumed by `MeetupConfigManager`; all values percent.
/// A new record holds the built-in defaults; its JSON keys are the field names.
struct MatchmakingConfig {
    static constexpr const char* RemoteKey = "matchmaking";

    std::vector<int> DfcltMlt{95, 105};  ///< difficulty multipliers
    std::vector<int> MtpMlt{
        75,  90,  80,  95,  90,
        105, 100, 110, 105, 115};  ///< meetup multipliers as (minimum, maximum) pairs, pair i for entry i
    std::vector<int> TrnMlt{
        0, 40, 30, 65, 50, 100};  ///< tournament multipliers as (minimum, maximum) pairs, pair i for entry i
    int TrnMltRng = 35;           ///< tournament rating range
};

SR_JSON_RECORD(MatchmakingConfig, DfcltMlt, MtpMlt, TrnMlt, TrnMltRng)

}  // namespace sr
