/*
 * Keeps one track's place on its ring as an index plus the points gathered towards that milestone,
 * and turns a run's points into cash. Most queries and the payout first pass through Usable, so
 * they index the milestones only with a linked state and a valid ring. The payout returns the cash
 * without crediting it anywhere, so the caller does that.
 */
#include "progression/TrackMilestoneManager.h"

#include <algorithm>
#include <numeric>

#include "platform/core/Log.h"
#include "progression/TrackMilestoneList.h"
#include "progression/TrackMilestoneState.h"

namespace sr {

bool TrackMilestoneManager::Usable(const char* operation) const {
    if (currentState == nullptr) {
        Log::Errorf("TrackMilestoneManager {}: \"{}\" has no state (the boot links it)", operation, trackName);
        return false;
    }
    const bool ringSound = !milestones.empty() && milestones.size() == milestoneRewards.size() &&
                           std::all_of(milestones.begin(), milestones.end(), [](int m) { return m > 0; });
    if (!ringSound) {
        Log::Errorf("TrackMilestoneManager {}: the milestones of \"{}\" are not a ring of positive points",
                    operation, trackName);
        return false;
    }
    if (currentState->nextMilestoneIndex < 0 ||
        currentState->nextMilestoneIndex >= static_cast<int>(milestones.size())) {
        Log::Errorf("TrackMilestoneManager {}: \"{}\" stands at milestone {} of {}; starting the ring again",
                    operation, trackName, currentState->nextMilestoneIndex, milestones.size());
        // The method is const, yet it repairs the linked state through its pointer. Only the index
        // is reset; the gathered points stay and count towards the first milestone.
        currentState->nextMilestoneIndex = 0;
    }
    return true;
}

int TrackMilestoneManager::GetTotalMilestonePoints() const {
    return std::accumulate(milestones.begin(), milestones.end(), 0);
}

float TrackMilestoneManager::GetCurrentMilestoneProgress() const {
    if (!Usable("GetCurrentMilestoneProgress")) return 0.0f;
    // With the default ring, index 1 and 500000 points, 1000000 lie behind, so the result is
    // 1500000 / 3000000 = 0.5.
    const int passed = std::accumulate(milestones.begin(), milestones.begin() + currentState->nextMilestoneIndex, 0);
    return static_cast<float>(passed + currentState->currentPoints) /
           static_cast<float>(GetTotalMilestonePoints());
}

int TrackMilestoneManager::GetPointsLeftToNextMilestone() const {
    if (!Usable("GetPointsLeftToNextMilestone")) return 0;
    return milestones[static_cast<std::size_t>(currentState->nextMilestoneIndex)] - currentState->currentPoints;
}

// Not limited to 1: points worth two rings give 2.
float TrackMilestoneManager::GetTotalJourney(int points) const {
    const int total = GetTotalMilestonePoints();
    return total > 0 ? static_cast<float>(points) / static_cast<float>(total) : 0.0f;
}

int TrackMilestoneManager::GetCashRewardForRace(int pointsAmount, int playerHpUsed, float distanceDriven) {
    if (!Usable("GetCashRewardForRace")) return 0;
    TrackMilestoneState& state = *currentState;
    state.currentPoints += pointsAmount;
    state.totalDamage += playerHpUsed;
    state.totalDistanceDriven += distanceDriven;
    int reward = 0;
    const int count = static_cast<int>(milestones.size());
    // Ends because Usable has made sure that each milestone is above 0. On the default ring at
    // index 2, 2100000 points pay 15000, then 5000 at index 0, and leave 100000 at index 1 for a
    // reward of 20000.
    while (state.currentPoints >= milestones[static_cast<std::size_t>(state.nextMilestoneIndex)]) {
        state.currentPoints -= milestones[static_cast<std::size_t>(state.nextMilestoneIndex)];
        reward += milestoneRewards[static_cast<std::size_t>(state.nextMilestoneIndex)];
        state.nextMilestoneIndex = (state.nextMilestoneIndex + 1) % count;
    }
    if (milestoneList != nullptr) milestoneList->Save();
    return reward;
}

}  // namespace sr
