/*
 * Owns the milestone rings and their progress states, pairs them by track name and writes the
 * states back to the preference store. Rings are added first, then InitializeTrackStates links
 * them; until then a ring has no state to work on. The totals cover every state in the list,
 * including those without a ring.
 */
#include "progression/TrackMilestoneList.h"

#include "platform/store/JsonHelper.h"
#include "platform/store/PrefStore.h"

namespace sr {

TrackMilestoneManager& TrackMilestoneList::AddTrack(std::string trackName) {
    MilestoneList.push_back(std::make_unique<TrackMilestoneManager>(std::move(trackName)));
    return *MilestoneList.back();
}

TrackMilestoneManager* TrackMilestoneList::Find(std::string_view trackName) {
    for (auto& manager : MilestoneList) {
        if (manager->trackName == trackName) return manager.get();
    }
    return nullptr;
}

void TrackMilestoneList::InitializeTrackStates() {
    // This destroys the states that rings may still point to; the loop over MilestoneList below
    // links each ring anew.
    TrackStates.clear();
    if (store_.HasKey(StoreKey)) {
        for (TrackMilestoneState& state :
             JsonHelper::GetJsonArray<TrackMilestoneState>(store_.GetString(StoreKey), StoreKey))
            TrackStates.push_back(std::make_unique<TrackMilestoneState>(std::move(state)));
    }
    for (auto& manager : MilestoneList) {
        TrackMilestoneState* linked = nullptr;
        // The first state with the name wins; a later duplicate stays unlinked but is still saved
        // and counted in the totals.
        for (auto& state : TrackStates) {
            if (state->trackName == manager->trackName) {
                linked = state.get();
                break;
            }
        }
        if (linked == nullptr) {
            TrackStates.push_back(std::make_unique<TrackMilestoneState>());
            linked = TrackStates.back().get();
            linked->trackName = manager->trackName;
        }
        manager->currentState = linked;
        // Lets a ring save the whole list after a payout.
        manager->milestoneList = this;
    }
}

void TrackMilestoneList::Save() {
    std::vector<TrackMilestoneState> states;
    states.reserve(TrackStates.size());
    for (const auto& state : TrackStates) states.push_back(*state);
    store_.SetString(StoreKey, JsonHelper::ArrayToJsonObject(states));
}

int TrackMilestoneList::GetTotalDamage() const {
    int total = 0;
    for (const auto& state : TrackStates) total += state->totalDamage;
    return total;
}

float TrackMilestoneList::GetTotalDistance() const {
    float total = 0.0f;
    for (const auto& state : TrackStates) total += state->totalDistanceDriven;
    return total;
}

}  // namespace sr
