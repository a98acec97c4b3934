#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "progression/TrackMilestoneManager.h"
#include "progression/TrackMilestoneState.h"

namespace sr {

class PrefStore;

/// Every track's milestone ring and the stored progress round them, kept under
/// "allUserTrackStates" as a wrapped array of states. States of tracks that no
/// longer exist stay in the list and are saved again. A long-lived data asset.
class TrackMilestoneList {
public:
    static constexpr const char* StoreKey = "allUserTrackStates";

    explicit TrackMilestoneList(PrefStore& store) : store_(store) {}
    TrackMilestoneList(const TrackMilestoneList&) = delete;
    TrackMilestoneList& operator=(const TrackMilestoneList&) = delete;

    /// Adds a track's ring (before the boot links the states).
    TrackMilestoneManager& AddTrack(std::string trackName);
    /// The ring of a track; null when there is none.
    TrackMilestoneManager* Find(std::string_view trackName);

    /// Boot: the stored states in stored order, then a fresh state for every
    /// ring that has none; every ring linked to its state. Nothing is saved here.
    void InitializeTrackStates();
    /// Stores all states.
    void Save();

    int GetTotalDamage() const;
    float GetTotalDistance() const;

    std::vector<std::unique_ptr<TrackMilestoneManager>> MilestoneList;
    /// Held by pointer, so the rings' links survive the list growing.
    std::vector<std::unique_ptr<TrackMilestoneState>> TrackStates;

private:
    PrefStore& store_;
};

}  // namespace sr
