#pragma once

#include <string>

namespace sr {

/// A track as the menus and progress stores know it.
struct TrackData {
    std::string TrackName;           ///< unique name, the key everywhere
    std::string PreBattleSceneName;  ///< the pre-race menu of highway battles on this track
    std::string FreeDriveSceneName;
    std::string PreviewAddress;
    int Price = 0;  ///< cash
    int SortingOrder = 0;
};

}  // namespace sr
