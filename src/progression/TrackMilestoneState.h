#pragma once

#include <string>

#include "platform/store/JsonRecord.h"

namespace sr {

/// A player's progress round one track's ring of milestones.
struct TrackMilestoneState {
    std::string trackName;
    int currentPoints = 0;             ///< points collected towards the next milestone
    int nextMilestoneIndex = 0;        ///< index of the next milestone in the ring
    float totalDistanceDriven = 0.0f;  ///< distance of all free drives on the track
    int totalDamage = 0;               ///< damage taken in all free drives on the track
};

SR_JSON_RECORD(TrackMilestoneState, trackName, currentPoints, nextMilestoneIndex, totalDistanceDriven,
               totalDamage)

}  // namespace sr
