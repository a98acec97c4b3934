#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "platform/core/MathTypes.h"

namespace sr {

/// A short ray's way into a triangle sheet without walking its search tree: the
/// sheet's triangles in the order the tree meets them, and a grid over the sheet's
/// x-z plane listing, cell by cell, the triangles whose bounding box reaches the cell.
///
/// `Raycast` gives a ray the answer Bullet's own ray test of the sheet gives it: it
/// takes the triangles listed under the ray, keeps those whose box the ray crosses by
/// Bullet's own box tests, and hands them to Bullet's triangle test in the tree's
/// order, so the same triangles are tested in the same order (which decides between
/// two at exactly the same distance). A wheel's ray over a road piece meets a handful
/// of triangles this way instead of the tree's nodes. Built once with the sheet;
/// reading it is safe from any thread. Internal to the physics layer.
class SheetRayIndex {
public:
    /// Side of a cell (m).
    static constexpr float kCellSize = 2.0f;
    /// A ray over more candidates than this is left to Bullet's test (the answer is the same).
    static constexpr int kMostCandidates = 48;

    /// The index of `sheet` (its tree built, no scaling of its own), whose triangles are
    /// the given vertices and corner indices, exactly as its tree reads them.
    SheetRayIndex(const btBvhTriangleMeshShape& sheet, const std::vector<Vector3>& vertices,
                  const std::vector<std::uint32_t>& indices);

    /// The shape this index answers for.
    const btCollisionShape* shape() const { return shape_; }
    std::size_t triangleCount() const { return leaves_.size(); }

    /// The ray from `fromWorld` to `toWorld` against `object` (whose shape is `shape()`),
    /// reported to `result` as `btCollisionWorld::rayTestSingle` reports it. False, with
    /// nothing reported, when the ray is not short enough for the index: then ask Bullet.
    bool Raycast(const btCollisionObject& object, const btVector3& fromWorld, const btVector3& toWorld,
                 btCollisionWorld::RayResultCallback& result) const;

private:
    /// One triangle, in a cache line: its box is worked out where it is needed, which
    /// costs less than reading it from memory a wheel's ray at a time.
    struct Leaf {
        btVector3 corners[3];
        int triangleIndex = 0;
        /// The box of the triangle, as the tree has it: its corners' least and greatest.
        void Bounds(btVector3& low, btVector3& high) const {
            low = corners[0];
            high = corners[0];
            for (int k = 1; k < 3; ++k) {
                low.setMin(corners[k]);
                high.setMax(corners[k]);
            }
        }
    };

    int CellOf(float value, float origin, int count) const;

    const btCollisionShape* shape_ = nullptr;
    std::vector<Leaf> leaves_;  ///< in the tree's order
    float minX_ = 0.0f, minZ_ = 0.0f;
    int columns_ = 0, rows_ = 0;
    std::vector<std::uint32_t> cellStart_;   ///< rows_ * columns_ + 1 offsets into cellLeaves_
    std::vector<std::uint32_t> cellLeaves_;  ///< leaf positions, ascending within each cell
};

}  // namespace sr
