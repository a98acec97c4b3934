#pragma once

#include <string_view>
#include <vector>

#include "progression/TrackData.h"

namespace sr {

struct TrackDefinition;

/// Every track of the game with its scenes and price. A long-lived data asset.
class TrackDatabase {
public:
    /// The record fields of authored track definitions, in their sorting order.
    static TrackDatabase FromDefinitions(const std::vector<TrackDefinition>& definitions);

    /// The first track with exactly this name; the first track of the list when none has it.
    /// Null only when the list is empty.
    const TrackData* GetTrackByName(std::string_view name) const;

    std::vector<TrackData> TracksList;
};

}  // namespace sr
