/*
 * Answers queries over all lanes by a plain walk through the list: a waypoint total and the lane
 * centre nearest to a lateral offset.
 */
#include "platform/traffic/TrafficSceneData.h"

#include <cmath>

namespace sr {

std::size_t TrafficSceneData::waypointCount() const {
    std::size_t count = 0;
    for (const TrafficLane& lane : lanes_) count += lane.waypoints().size();
    return count;
}

int TrafficSceneData::LaneAtLateral(float lateral) const {
    int best = 0;
    float bestOffset = INFINITY;
    for (const TrafficLane& lane : lanes_) {
        const float off = std::fabs(lane.lateralOffset() - lateral);
        // On a tie the earlier lane in the list wins.
        if (off < bestOffset) {
            bestOffset = off;
            best = lane.index();
        }
    }
    return best;
}

}  // namespace sr
