#pragma once

#include <cstddef>

namespace sr {

/// A track of the game's battles, found once by its name (`BootedGame::ResolveTrack`)
/// and then passed around instead of the name. The default handle is the first track.
struct TrackHandle {
    std::size_t index = 0;  ///< into `HighwayBattleAssets::tracks`
};

}  // namespace sr
