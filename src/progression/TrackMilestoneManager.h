#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sr {

class TrackMilestoneList;
struct TrackMilestoneState;

/// One free-drive track's ring of point milestones, each paying cash when
/// passed. The ring has no end: after the last milestone the first follows
/// again. A long-lived data asset, linked to its stored state at boot.
class TrackMilestoneManager {
public:
    explicit TrackMilestoneManager(std::string trackName) : trackName(std::move(trackName)) {}

    /// Sum of the milestones' points.
    int GetTotalMilestonePoints() const;
    /// Where the player stands on the ring, 0 to 1.
    float GetCurrentMilestoneProgress() const;
    int GetPointsLeftToNextMilestone() const;
    /// `points` as a fraction of the whole ring.
    float GetTotalJourney(int points) const;
    /// Adds a free drive's points, damage and distance to the state, pays every
    /// milestone the points pass (several, and the same one again after a full
    /// ring, if the points suffice), saves every state and returns the cash.
    int GetCashRewardForRace(int pointsAmount, int playerHpUsed, float distanceDriven);

    std::string trackName;
    std::vector<int> milestones{1000000, 1000000, 1000000};  ///< points needed for each milestone, all above 0
    std::vector<int> milestoneRewards{5000, 7500, 15000};    ///< cash paid for each
    TrackMilestoneState* currentState = nullptr;             ///< linked at boot
    TrackMilestoneList* milestoneList = nullptr;             ///< back reference, linked at boot

private:
    /// False (logged) when the ring or the state cannot be used.
    bool Usable(const char* operation) const;
};

}  // namespace sr
