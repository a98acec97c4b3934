#include "platform/physics/CollisionMesh.h"

#include <btBulletCollisionCommon.h>

#include "platform/physics/SheetRayIndex.h"

#include <algorithm>
#include <cmath>

namespace sr {

namespace {

/// Rounding of each prism; its faces are pulled in by it so the rounded prism keeps the triangle's place.
constexpr float kPrismMargin = 0.01f;

bool IsUnit(const Vector3& scale) { return scale == Vector3(1.0f); }

/// The sheet's search tree reads the scaled vertices in place: they live with it.
struct SheetShape {
    std::vector<float> scaledVertices;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

/// The compound does not own its children: the prisms live with it.
struct SolidShape {
    std::vector<std::unique_ptr<btConvexHullShape>> prisms;
    std::unique_ptr<btCompoundShape> compound;
};

}  // namespace

CollisionMesh::CollisionMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices,
                             float solidDepth)
    : solidDepth_(std::max(solidDepth, 0.0f)) {
    valid_ = indices.size() % 3 == 0;
    for (std::uint32_t index : indices) valid_ = valid_ && index < vertices.size();
    if (valid_) {
        vertices_ = std::move(vertices);
        indices_ = std::move(indices);
        columns_ = MeshColumnGrid(vertices_, indices_);
    }
}

CollisionMesh::~CollisionMesh() = default;  // here, where SheetRayIndex is whole

std::shared_ptr<btCollisionShape> CollisionMesh::ContactShape(const Vector3& scale) const {
    if (indices_.empty()) return nullptr;
    if (solidDepth_ <= 0.0f) return SheetAt(scale);
    if (!IsUnit(scale)) return BuildSolid(scale);
    if (!unitSolid_) unitSolid_ = BuildSolid(scale);
    return unitSolid_;
}

std::shared_ptr<btCollisionShape> CollisionMesh::QueryShape(const Vector3& scale) const {
    if (indices_.empty() || solidDepth_ <= 0.0f) return nullptr;
    std::shared_ptr<btCollisionShape> sheet = SheetAt(scale);
    if (IsUnit(scale) && !unitQueryIndex_) {
        // The queries' sheet of a solid mesh is what wheel rays stand on: short rays get an index.
        unitQueryIndex_ =
            std::make_unique<SheetRayIndex>(static_cast<const btBvhTriangleMeshShape&>(*sheet), vertices_, indices_);
    }
    return sheet;
}

std::shared_ptr<btCollisionShape> CollisionMesh::SheetAt(const Vector3& scale) const {
    if (!IsUnit(scale)) return BuildSheet(scale);
    if (!unitSheet_) unitSheet_ = BuildSheet(scale);
    return unitSheet_;
}

std::shared_ptr<btCollisionShape> CollisionMesh::BuildSheet(const Vector3& scale) const {
    auto sheet = std::make_shared<SheetShape>();
    sheet->scaledVertices.resize(vertices_.size() * 3);
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        sheet->scaledVertices[3 * i] = vertices_[i].x * scale.x;
        sheet->scaledVertices[3 * i + 1] = vertices_[i].y * scale.y;
        sheet->scaledVertices[3 * i + 2] = vertices_[i].z * scale.z;
    }
    sheet->meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3),
        reinterpret_cast<int*>(const_cast<std::uint32_t*>(indices_.data())),
        static_cast<int>(3 * sizeof(std::uint32_t)), static_cast<int>(vertices_.size()),
        sheet->scaledVertices.data(), static_cast<int>(3 * sizeof(float)));
    // The plain (unquantised) tree: built in about half the time of the packed one, as quick
    // to search, at a few megabytes for a whole track.
    sheet->shape = std::make_unique<btBvhTriangleMeshShape>(sheet->meshInterface.get(), false, true);
    btCollisionShape* shape = sheet->shape.get();
    return std::shared_ptr<btCollisionShape>(std::move(sheet), shape);
}

std::shared_ptr<btCollisionShape> CollisionMesh::BuildSolid(const Vector3& scale) const {
    const btVector3 s(scale.x, scale.y, scale.z);
    const float depth =
        std::max(solidDepth_ * std::min({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}),
                 2.0f * kPrismMargin);
    auto solid = std::make_shared<SolidShape>();
    solid->prisms.reserve(indices_.size() / 3);
    solid->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(indices_.size() / 3));
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        btVector3 corners[3];
        for (std::size_t k = 0; k < 3; ++k) {
            const Vector3& v = vertices_[indices_[i + k]];
            corners[k] = btVector3(v.x, v.y, v.z) * s;
        }
        btVector3 normal = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
        if (normal.length2() < 1e-12f) continue;  // a degenerate triangle has no front to push out of
        normal.normalize();
        // The front sits a margin inside the triangle, the back a margin short of the full
        // depth: rounded by the margin, the prism spans exactly the triangle to its depth.
        // All six corners handed over at once: the hull takes its point list in one block
        // (point by point it grew the list four times over, for every triangle of a track).
        btVector3 points[6];
        for (std::size_t k = 0; k < 3; ++k) {
            points[k] = corners[k] - normal * kPrismMargin;
            points[k + 3] = corners[k] - normal * (depth - kPrismMargin);
        }
        auto prism =
            std::make_unique<btConvexHullShape>(points[0].m_floats, 6, static_cast<int>(sizeof(btVector3)));
        prism->setMargin(kPrismMargin);
        solid->compound->addChildShape(btTransform::getIdentity(), prism.get());
        solid->prisms.push_back(std::move(prism));
    }
    btCollisionShape* shape = solid->compound.get();
    return std::shared_ptr<btCollisionShape>(std::move(solid), shape);
}

}  // namespace sr
