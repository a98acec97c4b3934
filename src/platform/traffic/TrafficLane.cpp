/*
 * Converts between distance along a lane and world poses or centre-line distances. `Locate` turns
 * a lane distance into two neighbouring waypoints and a fraction, and both `Sample` overloads and
 * `PathDistanceAt` blend between that pair; `LaneDistanceAt` goes the other way by searching the
 * waypoints' centre-line distances. Distances wrap, since the lane is a ring. An empty lane yields
 * the origin, the default forward and distance 0.
 */
#include "platform/traffic/TrafficLane.h"

#include <cmath>

#include "platform/core/MathUtil.h"

namespace sr {

TrafficLane::TrafficLane(int index, float lateralOffset, float speedKmh, std::vector<TrafficWaypoint> waypoints,
                         float length, float pathLength)
    : index_(index),
      lateralOffset_(lateralOffset),
      speedKmh_(speedKmh),
      waypoints_(std::move(waypoints)),
      length_(length),
      pathLength_(pathLength) {
    // Stays 0 for an empty lane; `Locate` divides by it, so its callers check for waypoints first.
    spacing_ = waypoints_.empty() ? 0.0f : length_ / static_cast<float>(waypoints_.size());
}

namespace {

/// Where a lane distance falls between two waypoints: `i` and `j` = i + 1 (0 after the last), `t` in [0, 1).
struct Between {
    int i = 0;
    int j = 0;
    float t = 0.0f;
};

Between Locate(const TrafficLane& lane, float laneDistance) {
    const int n = static_cast<int>(lane.waypoints().size());
    const float u = lane.Wrap(laneDistance) / lane.spacing();
    Between b;
    // Rounding in the division can give u = n just before the seam, so the index is wrapped too.
    b.i = WrapRingIndex(static_cast<int>(u), n);
    b.j = WrapRingIndex(b.i + 1, n);
    b.t = u - std::floor(u);
    return b;
}

}  // namespace

void TrafficLane::Sample(float laneDistance, Vector3& position, Vector3& forward) const {
    if (waypoints_.empty()) {
        position = Vector3(0.0f);
        forward = math::kForward;
        return;
    }
    const Between b = Locate(*this, laneDistance);
    const TrafficWaypoint& a = waypoints_[b.i];
    const TrafficWaypoint& c = waypoints_[b.j];
    position = a.position + (c.position - a.position) * b.t;
    forward = math::Normalized(a.forward + (c.forward - a.forward) * b.t);
}

void TrafficLane::Sample(float laneDistance, Vector3& position, Vector3& forward, float& pathDistance) const {
    if (waypoints_.empty()) {
        position = Vector3(0.0f);
        forward = math::kForward;
        pathDistance = 0.0f;
        return;
    }
    const Between b = Locate(*this, laneDistance);
    const TrafficWaypoint& a = waypoints_[b.i];
    const TrafficWaypoint& c = waypoints_[b.j];
    position = a.position + (c.position - a.position) * b.t;
    forward = math::Normalized(a.forward + (c.forward - a.forward) * b.t);
    pathDistance = PathDistanceBetween(b.i, b.j, b.t);
}

float TrafficLane::PathDistanceAt(float laneDistance) const {
    if (waypoints_.empty()) return 0.0f;
    const Between b = Locate(*this, laneDistance);
    return PathDistanceBetween(b.i, b.j, b.t);
}

float TrafficLane::PathDistanceBetween(int i, int j, float t) const {
    const float a = waypoints_[i].pathDistance;
    float b = waypoints_[j].pathDistance;
    // With a 1000 m centre line, a last waypoint at 990 and waypoint 0 at 2, b becomes 1002: t =
    // 0.5 gives 996, and t = 0.9 gives 1000.8, which wraps to 0.8.
    if (j == 0) b = pathLength_ + waypoints_[0].pathDistance;  // across the seam of the ring
    const float d = a + (b - a) * t;
    return d >= pathLength_ ? d - pathLength_ : d;
}

float TrafficLane::LaneDistanceAt(float pathDistance) const {
    const float pathLength = pathLength_;
    if (waypoints_.empty() || pathLength <= 0.0f) return 0.0f;
    const int n = static_cast<int>(waypoints_.size());
    float target = std::fmod(pathDistance, pathLength);
    if (target < 0.0f) target += pathLength;
    // Lanes and the centre line differ in length by a few per mille, so the
    // proportional guess lands within a waypoint or two; walk from there.
    int i = static_cast<int>(target / pathLength * n) % n;
    auto pathAt = [&](int k) { return waypoints_[((k % n) + n) % n].pathDistance; };
    // Both walks stop at the ends of the array, so the search never crosses the seam; the stretch
    // past the last waypoint is handled by `b` below.
    for (int guard = 0; guard < n && pathAt(i) > target && i > 0; ++guard) --i;
    for (int guard = 0; guard < n && i + 1 < n && pathAt(i + 1) <= target; ++guard) ++i;
    const float a = pathAt(i);
    const float b = i + 1 < n ? pathAt(i + 1) : pathLength + waypoints_[0].pathDistance;
    // A target before waypoint 0's own distance clamps to t = 0, and equal distances cannot divide
    // by zero.
    const float t = b > a ? math::Clamp01((target - a) / (b - a)) : 0.0f;
    return Wrap((static_cast<float>(i) + t) * spacing_);
}

}  // namespace sr
