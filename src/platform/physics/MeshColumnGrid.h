#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/MathTypes.h"

namespace sr {

/// Which columns of ground a triangle mesh stands in: a grid over the mesh's x-z plane
/// with a cell marked wherever some triangle's bounding box (padded by `kPadding`)
/// reaches. A query whose box lies in unmarked cells alone cannot meet the mesh, so
/// the mesh's own search tree need not be walked for it; a marked cell only says
/// that it might. Built once with the mesh; reading it is safe from any thread.
class MeshColumnGrid {
public:
    /// m around every triangle's box: far more than the rounding of a query moved into the mesh's frame.
    static constexpr float kPadding = 0.05f;
    /// Side of a cell (m), unless the mesh is so wide that the cells would exceed `kMostCells`.
    static constexpr float kCellSize = 2.0f;
    static constexpr std::size_t kMostCells = std::size_t{1} << 22;
    /// A query box over more cells than this is answered "might" without reading them.
    static constexpr int kMostCellsRead = 64;

    /// An empty grid: nothing can be met.
    MeshColumnGrid() = default;
    /// Vertices and three corner indices a triangle, as `CollisionMesh` holds them (all in range).
    MeshColumnGrid(const std::vector<Vector3>& vertices, const std::vector<std::uint32_t>& indices);

    /// False only when no triangle's padded box reaches the x-z extent of the box [lo, hi]
    /// (in the mesh's frame); true otherwise, for a box over more than `kMostCellsRead`
    /// cells, and for a box that is not a number.
    bool MayMeet(const Vector3& lo, const Vector3& hi) const;

    float cellSize() const { return cellSize_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

private:
    float minX_ = 0.0f;
    float minZ_ = 0.0f;
    float cellSize_ = kCellSize;
    int columns_ = 0;  ///< cells along x
    int rows_ = 0;     ///< cells along z
    std::vector<std::uint8_t> marked_;  ///< rows_ x columns_, row-major
};

}  // namespace sr
