/*
 * Answers short rays against a triangle mesh from a flat grid in place of Bullet's tree walk. The
 * constructor walks the tree once to copy the triangles in its order, then lists their positions
 * cell by cell over the x-z plane. Raycast moves the ray into the mesh's frame, collects the
 * positions under it, removes repeats and passes the survivors of two box tests to Bullet's
 * triangle test, which reports through SheetHits. It declines by returning false before anything
 * is reported, so a caller can then run Bullet's own test without getting a hit twice.
 */
#include "platform/physics/SheetRayIndex.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace sr {

namespace {

/// Collects the triangles of a tree in the order its walks meet them.
struct LeafOrder : btNodeOverlapCallback {
    std::vector<int> triangles;
    void processNode(int /*subPart*/, int triangleIndex) override { triangles.push_back(triangleIndex); }
};

/// Hands the triangle test's hits on as Bullet's ray test of a mesh object does: the
/// normal turned into the world, the part and triangle named.
struct SheetHits : btTriangleRaycastCallback {
    SheetHits(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
              const btCollisionObject& object)
        : btTriangleRaycastCallback(from, to, result.m_flags), result(result), object(object) {}
    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override {
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = partId;
        shapeInfo.m_triangleIndex = triangleIndex;
        const btVector3 normal = object.getWorldTransform().getBasis() * hitNormalLocal;
        btCollisionWorld::LocalRayResult hit(&object, &shapeInfo, normal, hitFraction);
        // The true says the normal is already in world space. The returned fraction becomes the
        // triangle test's new limit, so later triangles must be nearer to count.
        return result.addSingleResult(hit, true);
    }
    btCollisionWorld::RayResultCallback& result;
    const btCollisionObject& object;
};

}  // namespace

SheetRayIndex::SheetRayIndex(const btBvhTriangleMeshShape& sheet, const std::vector<Vector3>& vertices,
                             const std::vector<std::uint32_t>& indices)
    : shape_(&sheet) {
    // The cast is needed because Bullet's getter is not const; the tree is only read.
    const btOptimizedBvh* tree = const_cast<btBvhTriangleMeshShape&>(sheet).getOptimizedBvh();
    if (tree == nullptr || indices.size() < 3) return;
    LeafOrder order;
    const btVector3 everywhere(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    // A box over everything makes the walk reach the leaves one after another, which yields the
    // tree's own order.
    tree->reportAabbOverlappingNodex(&order, -everywhere, everywhere);
    const std::size_t triangles = indices.size() / 3;
    leaves_.reserve(order.triangles.size());
    for (int triangle : order.triangles) {
        if (triangle < 0 || static_cast<std::size_t>(triangle) >= triangles) {
            leaves_.clear();  // not the tree of these triangles: answer nothing, leave it to Bullet
            shape_ = nullptr;
            return;
        }
        Leaf leaf;
        for (int k = 0; k < 3; ++k) {
            const Vector3& v = vertices[indices[3 * static_cast<std::size_t>(triangle) + static_cast<std::size_t>(k)]];
            leaf.corners[k] = btVector3(v.x, v.y, v.z);
        }
        // The mesh's own triangle number, kept for reporting hits; it generally differs from the
        // position in leaves_.
        leaf.triangleIndex = triangle;
        leaves_.push_back(leaf);
    }
    if (leaves_.empty()) return;

    btVector3 low, high;
    leaves_.front().Bounds(low, high);
    for (const Leaf& leaf : leaves_) {
        btVector3 leafLow, leafHigh;
        leaf.Bounds(leafLow, leafHigh);
        low.setMin(leafLow);
        high.setMax(leafHigh);
    }
    minX_ = low.x();
    minZ_ = low.z();
    // The extra column gives the far edge a cell: a sheet 10 m wide gets 10 / 2 + 1 = 6 columns,
    // and x = minX_ + 10 falls in the last.
    columns_ = static_cast<int>((high.x() - minX_) / kCellSize) + 1;
    rows_ = static_cast<int>((high.z() - minZ_) / kCellSize) + 1;
    const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    // Two passes: count each cell's triangles, then list them (in the tree's order, so ascending).
    cellStart_.assign(cells + 1, 0);
    // Goes by the triangle's box, so a cell may list a triangle that only its box reaches; the ray
    // tests sort that out later.
    auto forEachCell = [&](const Leaf& leaf, auto&& visit) {
        btVector3 leafLow, leafHigh;
        leaf.Bounds(leafLow, leafHigh);
        const int x0 = CellOf(leafLow.x(), minX_, columns_), x1 = CellOf(leafHigh.x(), minX_, columns_);
        const int z0 = CellOf(leafLow.z(), minZ_, rows_), z1 = CellOf(leafHigh.z(), minZ_, rows_);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x)
                visit(static_cast<std::size_t>(z) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(x));
        }
    };
    // Counted one slot late so that the running sum turns counts into starts. Counts 2, 0, 3 are
    // stored as 0, 2, 0, 3 and become 0, 2, 2, 5: the third cell owns entries 2 to 4.
    for (const Leaf& leaf : leaves_) forEachCell(leaf, [&](std::size_t cell) { ++cellStart_[cell + 1]; });
    for (std::size_t i = 0; i < cells; ++i) cellStart_[i + 1] += cellStart_[i];
    cellLeaves_.resize(cellStart_[cells]);
    // A moving write position for each cell, copied so that cellStart_ itself keeps the starts.
    std::vector<std::uint32_t> filled(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < leaves_.size(); ++i)
        forEachCell(leaves_[i], [&](std::size_t cell) { cellLeaves_[filled[cell]++] = static_cast<std::uint32_t>(i); });
}

int SheetRayIndex::CellOf(float value, float origin, int count) const {
    // With origin 10, a value of 14.5 gives 2.25 and so cell 2, while 7 gives -2 and is held at 0.
    // Clamping before the cast keeps far-off values within int range.
    const float cell = std::floor((value - origin) / kCellSize);
    return static_cast<int>(std::clamp(cell, 0.0f, static_cast<float>(count - 1)));
}

bool SheetRayIndex::Raycast(const btCollisionObject& object, const btVector3& fromWorld, const btVector3& toWorld,
                            btCollisionWorld::RayResultCallback& result) const {
    if (shape_ == nullptr || object.getCollisionShape() != shape_) return false;
    // The ray in the sheet's frame, as Bullet's ray test moves it there.
    const btTransform toSheet = object.getWorldTransform().inverse();
    const btVector3 from = toSheet * fromWorld;
    const btVector3 to = toSheet * toWorld;
    btVector3 rayLow = from, rayHigh = from;
    rayLow.setMin(to);
    rayHigh.setMax(to);
    // Written as a negated test so that a NaN in the box fails it too, before it can reach the
    // cast to a cell number.
    if (!(rayLow.x() <= rayHigh.x() && rayLow.z() <= rayHigh.z())) return false;

    // The candidates: every triangle listed in a cell the ray's box reaches, once, in the tree's order.
    const float spanX = (rayHigh.x() - rayLow.x()) / kCellSize, spanZ = (rayHigh.z() - rayLow.z()) / kCellSize;
    // Four cells are 8 m along x or z, so at most 5 by 5 cells are visited. Height is not limited,
    // and a long upright ray still qualifies.
    if (spanX > 4.0f || spanZ > 4.0f) return false;
    const int x0 = CellOf(rayLow.x(), minX_, columns_), x1 = CellOf(rayHigh.x(), minX_, columns_);
    const int z0 = CellOf(rayLow.z(), minZ_, rows_), z1 = CellOf(rayHigh.z(), minZ_, rows_);
    auto cellOf = [&](int x, int z) {
        return static_cast<std::size_t>(z) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(x);
    };
    // On the stack, so a ray allocates nothing. Only the first count entries are ever filled and
    // read.
    std::array<std::uint32_t, kMostCandidates> gathered;
    const std::uint32_t* candidates = gathered.data();
    std::size_t count = 0;
    if (x0 == x1 && z0 == z1) {
        // A wheel's ray, nearly upright, stays in one cell: its list is already ascending and once each.
        const std::size_t cell = cellOf(x0, z0);
        candidates = cellLeaves_.data() + cellStart_[cell];
        count = cellStart_[cell + 1] - cellStart_[cell];
        if (count > static_cast<std::size_t>(kMostCandidates)) return false;
    } else {
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const std::size_t cell = cellOf(x, z);
                for (std::uint32_t i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
                    // Repeats count towards the limit, since they are removed only afterwards: a
                    // triangle listed in four visited cells takes four places.
                    if (count == static_cast<std::size_t>(kMostCandidates)) return false;
                    gathered[count++] = cellLeaves_[i];
                }
            }
        }
        // Cells listing 2, 7 and 2, 5 end up as 2, 5, 7. Sorting by position restores the tree's
        // order and puts repeats side by side for unique.
        std::sort(gathered.begin(), gathered.begin() + static_cast<std::ptrdiff_t>(count));
        count = static_cast<std::size_t>(
            std::unique(gathered.begin(), gathered.begin() + static_cast<std::ptrdiff_t>(count)) - gathered.begin());
    }

    // Bullet's box tests of its ray walk, then its triangle test, one triangle at a time.
    const btVector3 along = (to - from).normalized();
    // A ray with no movement along an axis gets a huge inverse instead of a division by zero.
    const btVector3 inverse(along.x() == 0.0f ? BT_LARGE_FLOAT : 1.0f / along.x(),
                            along.y() == 0.0f ? BT_LARGE_FLOAT : 1.0f / along.y(),
                            along.z() == 0.0f ? BT_LARGE_FLOAT : 1.0f / along.z());
    const unsigned signs[3] = {inverse.x() < 0.0f, inverse.y() < 0.0f, inverse.z() < 0.0f};
    // The length of the ray, as along has unit length; boxes that start beyond it are passed over.
    const btScalar lambdaMax = along.dot(to - from);
    SheetHits hits(from, to, result, object);
    // Starts from the closest hit already in result, so triangles behind an earlier object's hit
    // are not reported.
    hits.m_hitFraction = result.m_closestHitFraction;
    for (std::size_t c = 0; c < count; ++c) {
        const Leaf& leaf = leaves_[candidates[c]];
        btVector3 bounds[2];
        leaf.Bounds(bounds[0], bounds[1]);
        // The cheap overlap of boxes comes first; the test along the ray then drops boxes that a
        // slanted ray passes by.
        if (!TestAabbAgainstAabb2(rayLow, rayHigh, bounds[0], bounds[1])) continue;
        btScalar enter = 1.0f;
        if (!btRayAabb2(from, inverse, signs, bounds, enter, 0.0f, lambdaMax)) continue;
        // Copied because Bullet's callback takes a non-const pointer and the leaf is const.
        btVector3 corners[3] = {leaf.corners[0], leaf.corners[1], leaf.corners[2]};
        hits.processTriangle(corners, 0, leaf.triangleIndex);
    }
    // True also when nothing was hit: the ray has been answered in full and needs no second test.
    return true;
}

}  // namespace sr
