/*
 * Marks the ground cells a triangle mesh reaches, then rules out query boxes that touch no marked
 * cell. The constructor fixes origin, cell size and counts before it marks anything, and MayMeet
 * turns coordinates into cells with the same values, so the two must keep matching arithmetic. A
 * cell marked too many only costs a search, while one too few would lose a hit.
 */
#include "platform/physics/MeshColumnGrid.h"

#include <algorithm>
#include <cmath>

namespace sr {

MeshColumnGrid::MeshColumnGrid(const std::vector<Vector3>& vertices, const std::vector<std::uint32_t>& indices) {
    if (indices.size() < 3) return;
    float minX = vertices[indices[0]].x, maxX = minX;
    float minZ = vertices[indices[0]].z, maxZ = minZ;
    for (std::uint32_t index : indices) {
        const Vector3& v = vertices[index];
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minZ = std::min(minZ, v.z);
        maxZ = std::max(maxZ, v.z);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minZ) || !std::isfinite(maxZ)) return;
    minX_ = minX - kPadding;
    minZ_ = minZ - kPadding;
    const float width = maxX + kPadding - minX_, depth = maxZ + kPadding - minZ_;
    // One cell more each way than the extent needs, so rounding never leaves a corner out.
    auto cellsAt = [&](float size) {
        return (static_cast<double>(width / size) + 2.0) * (static_cast<double>(depth / size) + 2.0);
    };
    // Wide meshes get larger cells: 6000 m by 6000 m would need about 9 million at 2 m and 5.8
    // million at 2.5 m, so the size settles at 3.125 m with about 3.7 million.
    cellSize_ = kCellSize;
    while (cellsAt(cellSize_) > static_cast<double>(kMostCells)) cellSize_ *= 1.25f;
    columns_ = static_cast<int>(width / cellSize_) + 2;
    rows_ = static_cast<int>(depth / cellSize_) + 2;
    marked_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3& a = vertices[indices[i]];
        const Vector3& b = vertices[indices[i + 1]];
        const Vector3& c = vertices[indices[i + 2]];
        // With the mesh starting at x = 0, minX_ is -0.05, so a triangle from 3.9 to 5 gives 1.95
        // and 2.55 and marks columns 1 and 2.
        const int x0 = static_cast<int>((std::min({a.x, b.x, c.x}) - kPadding - minX_) / cellSize_);
        const int x1 = static_cast<int>((std::max({a.x, b.x, c.x}) + kPadding - minX_) / cellSize_);
        const int z0 = static_cast<int>((std::min({a.z, b.z, c.z}) - kPadding - minZ_) / cellSize_);
        const int z1 = static_cast<int>((std::max({a.z, b.z, c.z}) + kPadding - minZ_) / cellSize_);
        for (int z = std::max(z0, 0); z <= std::min(z1, rows_ - 1); ++z) {
            for (int x = std::max(x0, 0); x <= std::min(x1, columns_ - 1); ++x)
                marked_[static_cast<std::size_t>(z) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(x)] = 1;
        }
    }
}

bool MeshColumnGrid::MayMeet(const Vector3& lo, const Vector3& hi) const {
    if (marked_.empty()) return false;
    // Cells as floats first: a box far outside must not overflow an int.
    const float x0 = std::floor((lo.x - minX_) / cellSize_), x1 = std::floor((hi.x - minX_) / cellSize_);
    const float z0 = std::floor((lo.z - minZ_) / cellSize_), z1 = std::floor((hi.z - minZ_) / cellSize_);
    // A box whose ends are swapped and lie in different cells stops here too and is answered true.
    if (!(x0 <= x1) || !(z0 <= z1)) return !(lo.x <= hi.x && lo.z <= hi.z);  // not a number: cannot tell
    const float lastColumn = static_cast<float>(columns_ - 1), lastRow = static_cast<float>(rows_ - 1);
    if (x1 < 0.0f || z1 < 0.0f || x0 > lastColumn || z0 > lastRow) return false;
    // Clamping keeps the casts in range and the reads inside marked_. Only the cells left after it
    // count toward kMostCellsRead: 8 by 8 (64) is read, 9 by 8 (72) is not.
    const int firstX = static_cast<int>(std::max(x0, 0.0f)), lastX = static_cast<int>(std::min(x1, lastColumn));
    const int firstZ = static_cast<int>(std::max(z0, 0.0f)), lastZ = static_cast<int>(std::min(z1, lastRow));
    // A box over many cells is not worth reading cell by cell: it may well meet the mesh.
    if ((lastX - firstX + 1) * (lastZ - firstZ + 1) > kMostCellsRead) return true;
    for (int z = firstZ; z <= lastZ; ++z) {
        const std::uint8_t* row = marked_.data() + static_cast<std::size_t>(z) * static_cast<std::size_t>(columns_);
        for (int x = firstX; x <= lastX; ++x) {
            if (row[x] != 0) return true;
        }
    }
    return false;
}

}  // namespace sr
