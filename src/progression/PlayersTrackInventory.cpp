/*
 * Answers which tracks a player owns from two lists, the bought names and a copy of the defaults.
 * LoadFromSave has to run first: until then both lists are empty, and AddNewTrack would store a
 * list without the earlier purchases.
 */
#include "progression/PlayersTrackInventory.h"

#include <algorithm>

#include "platform/store/JsonHelper.h"
#include "platform/store/PrefStore.h"
#include "progression/DefaultTracksList.h"

namespace sr {

void PlayersTrackInventory::LoadFromSave() {
    BoughtTracks.clear();
    // BoughtTracks was just cleared, so a new save gets an empty wrapped array and the read below
    // finds its key.
    if (!store_.HasKey(StoreKey)) Save();
    BoughtTracks = JsonHelper::GetJsonArray<std::string>(store_.GetString(StoreKey), StoreKey);
    DefaultTracks = defaultTracksList.TracksList;
}

bool PlayersTrackInventory::IsTrackBought(std::string_view trackName) const {
    const auto has = [&](const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), trackName) != names.end();
    };
    return has(BoughtTracks) || has(DefaultTracks);
}

void PlayersTrackInventory::AddNewTrack(std::string_view trackName) {
    // A name bought twice is kept twice, as the stored list always had it.
    BoughtTracks.emplace_back(trackName);
    Save();
}

void PlayersTrackInventory::Save() { store_.SetString(StoreKey, JsonHelper::ArrayToJsonObject(BoughtTracks)); }

}  // namespace sr
