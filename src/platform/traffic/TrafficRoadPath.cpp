/*
 * Answers where a distance lies on a closed centre line and, the other way round, where a world
 * position lies relative to it. `Locate` gives the pair of points around a distance for the
 * sampling methods to blend. `Project` finds the nearest point, by walking from the caller's hint
 * or through the grid, and `ProjectNear` refines it between points. The constructor derives the
 * right vectors, spacing and grid that the queries rely on.
 */
#include "platform/traffic/TrafficRoadPath.h"

#include <cmath>
#include <limits>

#include "platform/core/MathUtil.h"

namespace sr {
namespace {

float DistanceSquared(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return glm::dot(d, d);
}

/// Horizontal unit vector to the right of a forward direction.
Vector3 RightOf(const Vector3& forward) { return math::Normalized(glm::cross(math::kUp, Vector3(forward.x, 0.0f, forward.z))); }

}  // namespace

TrafficRoadPath::TrafficRoadPath(std::vector<Vector3> positions, std::vector<Vector3> forwards, float length)
    : positions_(std::move(positions)), forwards_(std::move(forwards)), length_(length) {
    rights_.reserve(forwards_.size());
    for (const Vector3& f : forwards_) rights_.push_back(RightOf(f));
    spacing_ = positions_.empty() ? 0.0f : length_ / static_cast<float>(positions_.size());
    // Cells of a few points' length: a search looks at a handful of them.
    constexpr float kPointsPerCell = 8.0f;
    grid_.Build(positions_, kPointsPerCell * spacing_);
}

float TrafficRoadPath::SignedDelta(float from, float to) const {
    float d = Wrap(to - from);
    // On a 1000 m ring, 10 to 990 wraps to 980, which is over half and becomes -20: the short way
    // round is backwards.
    if (d > 0.5f * length_) d -= length_;
    return d;
}

void TrafficRoadPath::Sample(float distance, Vector3& position, Vector3& forward, Vector3& right) const {
    if (positions_.empty()) {
        position = Vector3(0.0f);
        forward = math::kForward;
        right = math::kRight;
        return;
    }
    int i = 0, j = 0;
    float t = 0.0f;
    Locate(distance, i, j, t);
    position = positions_[i] + (positions_[j] - positions_[i]) * t;
    forward = math::Normalized(forwards_[i] + (forwards_[j] - forwards_[i]) * t);
    // Derived from the blended forward, so it stays horizontal and square to it in plan.
    right = RightOf(forward);
}

Vector3 TrafficRoadPath::ForwardAt(float distance) const {
    if (positions_.empty()) return math::kForward;
    int i = 0, j = 0;
    float t = 0.0f;
    Locate(distance, i, j, t);
    return math::Normalized(forwards_[i] + (forwards_[j] - forwards_[i]) * t);
}

void TrafficRoadPath::Locate(float distance, int& i, int& j, float& t) const {
    // Needs a non-empty path, as an empty one has zero spacing.
    const float u = Wrap(distance) / spacing_;
    const int n = pointCount();
    i = WrapRingIndex(static_cast<int>(u), n);
    j = WrapRingIndex(i + 1, n);
    t = u - std::floor(u);
}

Vector3 TrafficRoadPath::PositionAt(float distance) const { return PointAt(distance, 0.0f); }

Vector3 TrafficRoadPath::PointAt(float distance, float lateral) const {
    Vector3 p, f, r;
    Sample(distance, p, f, r);
    return p + r * lateral;
}

TrafficRoadPath::Projection TrafficRoadPath::ProjectNear(const Vector3& position, int index) const {
    // Refine between the nearest point and its neighbours along the tangent.
    Projection p;
    const Vector3 offset = position - positions_[index];
    // Clamped to one spacing each way, so a position far off the road cannot slide the result past
    // the neighbouring points.
    const float along = math::Clamp(glm::dot(offset, forwards_[index]), -spacing_, spacing_);
    p.index = index;
    p.distance = Wrap(index * spacing_ + along);
    Vector3 centre, forward, right;
    // Sampled again at the refined distance: lateral and height are measured from there, not from
    // the nearest point.
    Sample(p.distance, centre, forward, right);
    p.lateral = glm::dot(position - centre, right);
    p.height = position.y - centre.y;
    return p;
}

TrafficRoadPath::Projection TrafficRoadPath::Project(const Vector3& position, int& hintIndex) const {
    if (positions_.empty()) return {};
    const int n = pointCount();
    // A walk longer than this means the object jumped; a scan is then cheaper and safe.
    constexpr int kMaxWalk = 64;
    int index = hintIndex;
    // No usable hint, such as -1 for a new object: the grid looks up the nearest point.
    if (index < 0 || index >= n) {
        index = grid_.Nearest(positions_, position);
    } else {
        float best = DistanceSquared(positions_[index], position);
        int steps = 0;
        for (; steps < kMaxWalk; ++steps) {
            const int ahead = WrapRingIndex(index + 1, n);
            const int behind = index == 0 ? n - 1 : index - 1;
            const float dAhead = DistanceSquared(positions_[ahead], position);
            const float dBehind = DistanceSquared(positions_[behind], position);
            // Each move must be strictly closer, so the walk cannot circle; when both sides are
            // equally close it goes ahead.
            if (dAhead < best && dAhead <= dBehind) {
                index = ahead;
                best = dAhead;
            } else if (dBehind < best) {
                index = behind;
                best = dBehind;
            } else {
                break;
            }
        }
        // Reached only when all 64 moves got closer without settling.
        if (steps == kMaxWalk) index = grid_.Nearest(positions_, position);
    }
    hintIndex = index;
    return ProjectNear(position, index);
}

}  // namespace sr
