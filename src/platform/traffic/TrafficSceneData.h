#pragma once

#include <vector>

#include "platform/traffic/TrafficLane.h"

namespace sr {

/// The traffic lanes of one road: every lane in the driving direction with its
/// waypoints and speed. Lane 0 is the leftmost lane in the driving direction.
class TrafficSceneData {
public:
    TrafficSceneData() = default;
    TrafficSceneData(std::vector<TrafficLane> lanes, float laneWidth) : lanes_(std::move(lanes)), laneWidth_(laneWidth) {}

    const std::vector<TrafficLane>& lanes() const { return lanes_; }
    int laneCount() const { return static_cast<int>(lanes_.size()); }
    const TrafficLane& lane(int index) const { return lanes_[static_cast<std::size_t>(index)]; }
    float laneWidth() const { return laneWidth_; }

    /// Number of waypoints over all lanes.
    std::size_t waypointCount() const;
    /// Index of the lane whose centre is nearest to a lateral offset from the
    /// road's centre line (clamped to the outer lanes).
    int LaneAtLateral(float lateral) const;

private:
    std::vector<TrafficLane> lanes_;
    float laneWidth_ = 0.0f;
};

}  // namespace sr
