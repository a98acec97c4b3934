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
    spacing_ = waypoints_.empty() ? 0.0f : length_ / static_cast<float>(waypoints_.size());
}

float TrafficLane::Wrap(float laneDistance) const {
    if (length_ <= 0.0f) return 0.0f;
    float d = std::fmod(laneDistance, length_);
    if (d < 0.0f) d += length_;
    return d >= length_ ? 0.0f : d;
}

void TrafficLane::Sample(float laneDistance, Vector3& position, Vector3& forward) const {
    if (waypoints_.empty()) {
        position = Vector3(0.0f);
        forward = math::kForward;
        return;
    }
    const int n = static_cast<int>(waypoints_.size());
    const float u = Wrap(laneDistance) / spacing_;
    const int i = static_cast<int>(u) % n;
    const int j = (i + 1) % n;
    const float t = u - std::floor(u);
    position = waypoints_[i].position + (waypoints_[j].position - waypoints_[i].position) * t;
    forward = math::Normalized(waypoints_[i].forward + (waypoints_[j].forward - waypoints_[i].forward) * t);
}

float TrafficLane::PathDistanceAt(float laneDistance) const {
    if (waypoints_.empty()) return 0.0f;
    const int n = static_cast<int>(waypoints_.size());
    const float u = Wrap(laneDistance) / spacing_;
    const int i = static_cast<int>(u) % n;
    const int j = (i + 1) % n;
    const float a = waypoints_[i].pathDistance;
    float b = waypoints_[j].pathDistance;
    if (j == 0) b = pathLength_ + waypoints_[0].pathDistance;  // across the seam of the ring
    const float d = a + (b - a) * (u - std::floor(u));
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
    for (int guard = 0; guard < n && pathAt(i) > target && i > 0; ++guard) --i;
    for (int guard = 0; guard < n && i + 1 < n && pathAt(i + 1) <= target; ++guard) ++i;
    const float a = pathAt(i);
    const float b = i + 1 < n ? pathAt(i + 1) : pathLength + waypoints_[0].pathDistance;
    const float t = b > a ? math::Clamp01((target - a) / (b - a)) : 0.0f;
    return Wrap((static_cast<float>(i) + t) * spacing_);
}

}  // namespace sr
