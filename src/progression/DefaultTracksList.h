#pragma once

#include <string>
#include <vector>

namespace sr {

struct DefaultTracksConfig;

/// The tracks every player owns without buying them; the "deftrackslist"
/// remote record replaces the list. A long-lived data asset.
struct DefaultTracksList {
    std::vector<std::string> TracksList{"Midday Highway"};

    /// Clears the list and takes the record's names in order.
    void InitializeFromConfig(const DefaultTracksConfig& config);
};

}  // namespace sr
