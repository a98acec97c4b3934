#pragma once

#include <string>
#include <vector>

#include "platform/store/JsonRecord.h"

namespace sr {

/// The remote record "deftrackslist", consumed by `DefaultTracksList`.
/// A new record holds the built-in defaults; its JSON keys are the field names.
struct DefaultTracksConfig {
    static constexpr const char* RemoteKey = "deftrackslist";

    std::vector<std::string> TrackNames{
        "Midday Highway"};  ///< tracks every player owns without buying them; replaces the list in order
};

SR_JSON_RECORD(DefaultTracksConfig, TrackNames)

}  // namespace sr
