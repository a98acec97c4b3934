#pragma once

#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/traffic/RingDistance.h"
#include "platform/traffic/TrafficWaypoint.h"

namespace sr {

/// One lane of a closed road: waypoints evenly spaced along the lane itself,
/// in driving order; the waypoint after the last is waypoint 0. Positions on
/// the lane are given as lane distance, metres along the lane from waypoint 0.
class TrafficLane {
public:
    TrafficLane() = default;
    /// `waypoints` evenly spaced over a closed lane of `length` metres beside a
    /// centre line of `pathLength` metres.
    TrafficLane(int index, float lateralOffset, float speedKmh, std::vector<TrafficWaypoint> waypoints, float length,
                float pathLength);

    int index() const { return index_; }
    float lateralOffset() const { return lateralOffset_; }  ///< m right of the centre line
    float speedKmh() const { return speedKmh_; }
    float length() const { return length_; }
    float spacing() const { return spacing_; }
    const std::vector<TrafficWaypoint>& waypoints() const { return waypoints_; }

    /// Lane distance wrapped into [0, length).
    float Wrap(float laneDistance) const { return WrapRingDistance(laneDistance, length_); }
    /// Distance ahead from `from` to `to` along the lane, in [0, length).
    float DistanceAhead(float from, float to) const { return Wrap(to - from); }

    /// Position and unit forward at a lane distance (linear between waypoints).
    void Sample(float laneDistance, Vector3& position, Vector3& forward) const;
    /// Both of the above at once: position, unit forward and centre-line distance.
    void Sample(float laneDistance, Vector3& position, Vector3& forward, float& pathDistance) const;
    /// Centre-line distance of a lane distance.
    float PathDistanceAt(float laneDistance) const;
    /// Lane distance at a centre-line distance (inverse of `PathDistanceAt`).
    float LaneDistanceAt(float pathDistance) const;

private:
    /// Centre-line distance at `t` of the way from waypoint `i` to the next one, `j`.
    float PathDistanceBetween(int i, int j, float t) const;

    int index_ = 0;
    float lateralOffset_ = 0.0f;
    float speedKmh_ = 0.0f;
    std::vector<TrafficWaypoint> waypoints_;
    float length_ = 0.0f;
    float pathLength_ = 0.0f;
    float spacing_ = 0.0f;
};

}  // namespace sr
