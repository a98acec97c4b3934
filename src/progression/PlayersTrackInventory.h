#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sr {

class PrefStore;
struct DefaultTracksList;

/// The tracks the player may race on: the tracks bought, stored under
/// "TrackInventory" as a wrapped array of names, and the default tracks,
/// copied at boot (so a remote change of the defaults counts from the next launch).
/// A long-lived data asset.
class PlayersTrackInventory {
public:
    static constexpr const char* StoreKey = "TrackInventory";

    PlayersTrackInventory(PrefStore& store, const DefaultTracksList& defaultTracksList)
        : defaultTracksList(defaultTracksList), store_(store) {}

    /// Boot: the bought names from the store (an empty list stored when there is
    /// none yet) and the default names as they are now.
    void LoadFromSave();
    /// True for a bought or a default track.
    bool IsTrackBought(std::string_view trackName) const;
    /// Adds a bought track and stores the list. Takes no money: the caller charged the wallet.
    void AddNewTrack(std::string_view trackName);

    const DefaultTracksList& defaultTracksList;
    std::vector<std::string> BoughtTracks;
    std::vector<std::string> DefaultTracks;

private:
    void Save();

    PrefStore& store_;
};

}  // namespace sr
