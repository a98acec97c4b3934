/*
 * Replaces the default track names with the config's, so an empty config leaves no default tracks.
 */
#include "progression/DefaultTracksList.h"

#include "config/DefaultTracksConfig.h"

namespace sr {

void DefaultTracksList::InitializeFromConfig(const DefaultTracksConfig& config) {
    TracksList.clear();
    TracksList.insert(TracksList.end(), config.TrackNames.begin(), config.TrackNames.end());
}

}  // namespace sr
