#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/core/Log.h"

namespace sr {

namespace {

/// Rounding of each prism; its faces are pulled in by it so the rounded prism keeps the triangle's place.
constexpr float kPrismMargin = 0.01f;

}  // namespace

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices) {
    bool valid = indices.size() % 3 == 0;
    for (std::uint32_t index : indices) valid = valid && index < vertices.size();
    if (!valid) {
        Log::Errorf("MeshCollider on '{}': {} indices do not make whole triangles within {} vertices; mesh dropped",
                    gameObject().name(), indices.size(), vertices.size());
        vertices.clear();
        indices.clear();
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    MarkShapeChanged();
}

void MeshCollider::SetSolidDepth(float depth) {
    solidDepth_ = std::max(depth, 0.0f);
    MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateSolidShape(const Vector3& scale) const {
    const btVector3 s(scale.x, scale.y, scale.z);
    const float depth = std::max(solidDepth_ * std::min({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}),
                                 2.0f * kPrismMargin);
    prisms_.clear();
    prisms_.reserve(indices_.size() / 3);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(indices_.size() / 3));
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
        auto prism = std::make_unique<btConvexHullShape>();
        for (const btVector3& corner : corners) prism->addPoint(corner - normal * kPrismMargin, false);
        for (const btVector3& corner : corners) prism->addPoint(corner - normal * (depth - kPrismMargin), false);
        prism->recalcLocalAabb();
        prism->setMargin(kPrismMargin);
        compound->addChildShape(btTransform::getIdentity(), prism.get());
        prisms_.push_back(std::move(prism));
    }
    return compound;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) const {
    if (indices_.empty()) return nullptr;
    return solidDepth_ > 0.0f ? CreateSolidShape(scale) : CreateSheetShape(scale);
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateQueryShape(const Vector3& scale) const {
    if (indices_.empty() || solidDepth_ <= 0.0f) return nullptr;
    return CreateSheetShape(scale);
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateSheetShape(const Vector3& scale) const {
    scaledVertices_.resize(vertices_.size() * 3);
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        scaledVertices_[3 * i] = vertices_[i].x * scale.x;
        scaledVertices_[3 * i + 1] = vertices_[i].y * scale.y;
        scaledVertices_[3 * i + 2] = vertices_[i].z * scale.z;
    }
    meshInterface_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), reinterpret_cast<int*>(const_cast<std::uint32_t*>(indices_.data())),
        static_cast<int>(3 * sizeof(std::uint32_t)), static_cast<int>(vertices_.size()), scaledVertices_.data(),
        static_cast<int>(3 * sizeof(float)));
    return std::make_unique<btBvhTriangleMeshShape>(meshInterface_.get(), true, true);
}

float MeshCollider::Volume(const Vector3&) const { return 0.0f; }

}  // namespace sr
