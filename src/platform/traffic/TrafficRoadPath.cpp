#include "platform/traffic/TrafficRoadPath.h"

#include <algorithm>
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
    BuildGrid();
}

void TrafficRoadPath::BuildGrid() {
    if (positions_.empty()) return;
    Vector2 low(positions_[0].x, positions_[0].z), high = low;
    for (const Vector3& p : positions_) {
        low = glm::min(low, Vector2(p.x, p.z));
        high = glm::max(high, Vector2(p.x, p.z));
    }
    // Cells of a few points' length: a search looks at a handful of them.
    constexpr float kPointsPerCell = 8.0f, kSmallestCell = 4.0f;  // m
    constexpr int kMostCellsPerSide = 512;
    const Vector2 extent = high - low;
    cellSize_ = std::max({kPointsPerCell * spacing_, kSmallestCell, std::max(extent.x, extent.y) / kMostCellsPerSide});
    gridOrigin_ = low;
    gridWidth_ = static_cast<int>(extent.x / cellSize_) + 1;
    gridDepth_ = static_cast<int>(extent.y / cellSize_) + 1;
    std::vector<int> cellOf(positions_.size());
    cellStarts_.assign(static_cast<std::size_t>(gridWidth_) * gridDepth_ + 1, 0);
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        const int cx = std::min(static_cast<int>((positions_[i].x - low.x) / cellSize_), gridWidth_ - 1);
        const int cz = std::min(static_cast<int>((positions_[i].z - low.y) / cellSize_), gridDepth_ - 1);
        cellOf[i] = cz * gridWidth_ + cx;
        ++cellStarts_[static_cast<std::size_t>(cellOf[i]) + 1];
    }
    for (std::size_t c = 1; c < cellStarts_.size(); ++c) cellStarts_[c] += cellStarts_[c - 1];
    cellPoints_.resize(positions_.size());
    std::vector<int> fill(cellStarts_.begin(), cellStarts_.end() - 1);
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        cellPoints_[static_cast<std::size_t>(fill[static_cast<std::size_t>(cellOf[i])]++)] = static_cast<int>(i);
    }
}

float TrafficRoadPath::SignedDelta(float from, float to) const {
    float d = Wrap(to - from);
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
    const float u = Wrap(distance) / spacing_;
    const int n = pointCount();
    i = static_cast<int>(u) % n;
    j = (i + 1) % n;
    t = u - std::floor(u);
}

Vector3 TrafficRoadPath::PositionAt(float distance) const { return PointAt(distance, 0.0f); }

Vector3 TrafficRoadPath::PointAt(float distance, float lateral) const {
    Vector3 p, f, r;
    Sample(distance, p, f, r);
    return p + r * lateral;
}

int TrafficRoadPath::NearestByScanOfAll(const Vector3& position) const {
    int best = 0;
    float bestD = std::numeric_limits<float>::max();
    for (int i = 0; i < pointCount(); ++i) {
        const float d = DistanceSquared(positions_[i], position);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

int TrafficRoadPath::NearestByScan(const Vector3& position) const {
    // Cell coordinates of the position, which may lie off the grid (far off it, or not
    // a number at all: the plain scan answers).
    constexpr float kFarthestCell = 1.0e6f;
    const float fx = (position.x - gridOrigin_.x) / cellSize_, fz = (position.z - gridOrigin_.y) / cellSize_;
    if (gridWidth_ == 0 || !(std::fabs(fx) < kFarthestCell && std::fabs(fz) < kFarthestCell) || !std::isfinite(position.y)) {
        return NearestByScanOfAll(position);
    }
    const int qx = static_cast<int>(std::floor(fx)), qz = static_cast<int>(std::floor(fz));
    int best = -1;
    float bestD = std::numeric_limits<float>::max();
    auto visit = [&](int cx, int cz) {
        const auto c = static_cast<std::size_t>(cz * gridWidth_ + cx);
        for (int k = cellStarts_[c]; k < cellStarts_[c + 1]; ++k) {
            const int i = cellPoints_[static_cast<std::size_t>(k)];
            const float d = DistanceSquared(positions_[static_cast<std::size_t>(i)], position);
            if (d < bestD || (d == bestD && i < best)) {
                bestD = d;
                best = i;
            }
        }
    };
    const auto onGrid = [](int c, int cells) { return c >= 0 && c < cells; };
    // Rings of cells around the position's cell, nearest first, clipped to the grid. Every
    // point beyond ring r is at least r cells away on the ground (the height only adds):
    // once the best is nearer than that, no point farther out can match it, not even to tie.
    const int firstRing = std::max({0, -qx, qx - (gridWidth_ - 1), -qz, qz - (gridDepth_ - 1)});
    const int lastRing = std::max({qx, gridWidth_ - 1 - qx, qz, gridDepth_ - 1 - qz});
    for (int r = firstRing; r <= lastRing; ++r) {
        const int x0 = std::max(qx - r, 0), x1 = std::min(qx + r, gridWidth_ - 1);
        const int z0 = std::max(qz - r + 1, 0), z1 = std::min(qz + r - 1, gridDepth_ - 1);
        if (onGrid(qz - r, gridDepth_))
            for (int cx = x0; cx <= x1; ++cx) visit(cx, qz - r);
        if (r > 0 && onGrid(qz + r, gridDepth_))
            for (int cx = x0; cx <= x1; ++cx) visit(cx, qz + r);
        if (r > 0 && onGrid(qx - r, gridWidth_))
            for (int cz = z0; cz <= z1; ++cz) visit(qx - r, cz);
        if (r > 0 && onGrid(qx + r, gridWidth_))
            for (int cz = z0; cz <= z1; ++cz) visit(qx + r, cz);
        // A slightly short bound, so float rounding can never end the search too soon.
        const float beyond = static_cast<float>(r) * cellSize_ * 0.999f;
        if (best >= 0 && bestD < beyond * beyond) break;
    }
    return best >= 0 ? best : NearestByScanOfAll(position);
}

TrafficRoadPath::Projection TrafficRoadPath::ProjectNear(const Vector3& position, int index) const {
    // Refine between the nearest point and its neighbours along the tangent.
    Projection p;
    const Vector3 offset = position - positions_[index];
    const float along = math::Clamp(glm::dot(offset, forwards_[index]), -spacing_, spacing_);
    p.index = index;
    p.distance = Wrap(index * spacing_ + along);
    Vector3 centre, forward, right;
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
    if (index < 0 || index >= n) {
        index = NearestByScan(position);
    } else {
        float best = DistanceSquared(positions_[index], position);
        int steps = 0;
        for (; steps < kMaxWalk; ++steps) {
            const int ahead = (index + 1) % n;
            const int behind = (index + n - 1) % n;
            const float dAhead = DistanceSquared(positions_[ahead], position);
            const float dBehind = DistanceSquared(positions_[behind], position);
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
        if (steps == kMaxWalk) index = NearestByScan(position);
    }
    hintIndex = index;
    return ProjectNear(position, index);
}

}  // namespace sr
