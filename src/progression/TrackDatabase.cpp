/*
 * Copies the menu-facing fields of track definitions into a sorted list and looks tracks up by
 * name with a linear scan. The pointers handed out point into that list, so they hold only while
 * TracksList is neither changed nor destroyed.
 */
#include "progression/TrackDatabase.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/traffic/TrackDefinition.h"

namespace sr {

TrackDatabase TrackDatabase::FromDefinitions(const std::vector<TrackDefinition>& definitions) {
    TrackDatabase database;
    for (const TrackDefinition& d : definitions) {
        database.TracksList.push_back(
            {d.TrackName, d.PreBattleSceneName, d.FreeDriveSceneName, d.PreviewAddress, d.Price, d.SortingOrder});
    }
    // Stable, so definitions with equal SortingOrder keep their given order, which also decides
    // the fallback track.
    std::stable_sort(database.TracksList.begin(), database.TracksList.end(),
                     [](const TrackData& a, const TrackData& b) { return a.SortingOrder < b.SortingOrder; });
    return database;
}

const TrackData* TrackDatabase::GetTrackByName(std::string_view name) const {
    for (const TrackData& track : TracksList) {
        if (track.TrackName == name) return &track;
    }
    if (TracksList.empty()) {
        Log::Errorf("TrackDatabase GetTrackByName: no tracks at all (asked for \"{}\")", name);
        return nullptr;
    }
    Log::Warningf("TrackDatabase GetTrackByName: no track \"{}\"; using \"{}\"", name,
                  TracksList.front().TrackName);
    return &TracksList.front();
}

}  // namespace sr
