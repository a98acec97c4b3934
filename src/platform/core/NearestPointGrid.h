#pragma once

#include <vector>

#include "platform/core/MathTypes.h"

namespace sr {

/// Finds the point of a fixed list nearest to a position, with the very answer of a
/// scan of every point (the lowest index among equally near ones), while looking
/// only at the points filed in the ground-plane cells (x, z) around the position.
/// It holds the points' cells, not the points: every query passes the list it was
/// built from.
class NearestPointGrid {
public:
    /// Files `points` in square cells of about `cellSize` metres (grown where the
    /// points spread so wide that the grid would pass 512 cells a side).
    void Build(const std::vector<Vector3>& points, float cellSize);
    /// The number of points it was built from (0 before `Build`).
    int pointCount() const { return static_cast<int>(cellPoints_.size()); }

    /// Index of the point of `points` (the list given to `Build`) nearest to
    /// `position`; 0 when `points` is empty.
    int Nearest(const std::vector<Vector3>& points, const Vector3& position) const;
    /// The same by a scan of every point, without a grid.
    static int NearestByScan(const std::vector<Vector3>& points, const Vector3& position);

private:
    float cellSize_ = 0.0f;     ///< m
    Vector2 origin_{0.0f};      ///< (x, z) of cell (0, 0)'s low corner
    int width_ = 0;             ///< cells along x
    int depth_ = 0;             ///< cells along z
    std::vector<int> cellStarts_;  ///< the points of cell c: cellPoints_[cellStarts_[c] .. cellStarts_[c + 1])
    std::vector<int> cellPoints_;  ///< point indices by cell, ascending within a cell
};

}  // namespace sr
