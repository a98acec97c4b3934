#include "platform/core/NearestPointGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sr {
namespace {

float DistanceSquared(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return glm::dot(d, d);
}

}  // namespace

void NearestPointGrid::Build(const std::vector<Vector3>& points, float cellSize) {
    cellStarts_.clear();
    cellPoints_.clear();
    width_ = depth_ = 0;
    if (points.empty()) return;
    Vector2 low(points[0].x, points[0].z), high = low;
    for (const Vector3& p : points) {
        low = glm::min(low, Vector2(p.x, p.z));
        high = glm::max(high, Vector2(p.x, p.z));
    }
    constexpr int kMostCellsPerSide = 512;
    constexpr float kSmallestCell = 1.0f;  // m
    const Vector2 extent = high - low;
    cellSize_ = std::max({cellSize, kSmallestCell, std::max(extent.x, extent.y) / kMostCellsPerSide});
    origin_ = low;
    width_ = static_cast<int>(extent.x / cellSize_) + 1;
    depth_ = static_cast<int>(extent.y / cellSize_) + 1;
    std::vector<int> cellOf(points.size());
    cellStarts_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(depth_) + 1, 0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int cx = std::min(static_cast<int>((points[i].x - low.x) / cellSize_), width_ - 1);
        const int cz = std::min(static_cast<int>((points[i].z - low.y) / cellSize_), depth_ - 1);
        cellOf[i] = cz * width_ + cx;
        ++cellStarts_[static_cast<std::size_t>(cellOf[i]) + 1];
    }
    for (std::size_t c = 1; c < cellStarts_.size(); ++c) cellStarts_[c] += cellStarts_[c - 1];
    cellPoints_.resize(points.size());
    std::vector<int> fill(cellStarts_.begin(), cellStarts_.end() - 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        cellPoints_[static_cast<std::size_t>(fill[static_cast<std::size_t>(cellOf[i])]++)] = static_cast<int>(i);
    }
}

int NearestPointGrid::NearestByScan(const std::vector<Vector3>& points, const Vector3& position) {
    int best = 0;
    float bestD = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float d = DistanceSquared(points[i], position);
        if (d < bestD) {  // strict: on equal distances the lower index stays
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int NearestPointGrid::Nearest(const std::vector<Vector3>& points, const Vector3& position) const {
    // Cell coordinates of the position, which may lie off the grid (far off it, or not
    // a number at all: the plain scan answers, as it does for a list the grid was not built from).
    constexpr float kFarthestCell = 1.0e6f;
    const float fx = (position.x - origin_.x) / cellSize_, fz = (position.z - origin_.y) / cellSize_;
    if (width_ == 0 || points.size() != cellPoints_.size() ||
        !(std::fabs(fx) < kFarthestCell && std::fabs(fz) < kFarthestCell) || !std::isfinite(position.y)) {
        return NearestByScan(points, position);
    }
    const int qx = static_cast<int>(std::floor(fx)), qz = static_cast<int>(std::floor(fz));
    int best = -1;
    float bestD = std::numeric_limits<float>::max();
    auto visit = [&](int cx, int cz) {
        const auto c = static_cast<std::size_t>(cz * width_ + cx);
        for (int k = cellStarts_[c]; k < cellStarts_[c + 1]; ++k) {
            const int i = cellPoints_[static_cast<std::size_t>(k)];
            const float d = DistanceSquared(points[static_cast<std::size_t>(i)], position);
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
    const int firstRing = std::max({0, -qx, qx - (width_ - 1), -qz, qz - (depth_ - 1)});
    const int lastRing = std::max({qx, width_ - 1 - qx, qz, depth_ - 1 - qz});
    for (int r = firstRing; r <= lastRing; ++r) {
        const int x0 = std::max(qx - r, 0), x1 = std::min(qx + r, width_ - 1);
        const int z0 = std::max(qz - r + 1, 0), z1 = std::min(qz + r - 1, depth_ - 1);
        if (onGrid(qz - r, depth_))
            for (int cx = x0; cx <= x1; ++cx) visit(cx, qz - r);
        if (r > 0 && onGrid(qz + r, depth_))
            for (int cx = x0; cx <= x1; ++cx) visit(cx, qz + r);
        if (r > 0 && onGrid(qx - r, width_))
            for (int cz = z0; cz <= z1; ++cz) visit(qx - r, cz);
        if (r > 0 && onGrid(qx + r, width_))
            for (int cz = z0; cz <= z1; ++cz) visit(qx + r, cz);
        // A slightly short bound, so float rounding can never end the search too soon.
        const float beyond = static_cast<float>(r) * cellSize_ * 0.999f;
        if (best >= 0 && bestD < beyond * beyond) break;
    }
    return best >= 0 ? best : NearestByScan(points, position);
}

}  // namespace sr
