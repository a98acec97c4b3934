/*
 * Gives a collider the contact and query shapes of a triangle mesh that it holds alone or shares.
 * A new mesh or a new solid depth swaps the held pointer instead of editing the mesh, so other
 * colliders sharing it are not affected, and marks the shape changed. With no mesh held, both
 * shape calls answer null.
 */
#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <glm/common.hpp>

#include "platform/core/Log.h"

namespace sr {

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices) {
    const std::size_t indexCount = indices.size(), vertexCount = vertices.size();
    // The depth is that of the mesh being replaced, or the pending one when none is held.
    auto mesh = std::make_shared<CollisionMesh>(std::move(vertices), std::move(indices), solidDepth());
    if (!mesh->valid()) {
        Log::Errorf(
            "MeshCollider on '{}': {} indices do not make whole triangles within {} vertices; mesh dropped",
            gameObject().name(), indexCount, vertexCount);
    }
    SetMesh(std::move(mesh));
}

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
    mesh_ = std::move(mesh);
    MarkShapeChanged();
}

const std::vector<Vector3>& MeshCollider::vertices() const {
    static const std::vector<Vector3> kNone;
    return mesh_ ? mesh_->vertices() : kNone;
}

const std::vector<std::uint32_t>& MeshCollider::indices() const {
    static const std::vector<std::uint32_t> kNone;
    return mesh_ ? mesh_->indices() : kNone;
}

void MeshCollider::SetSolidDepth(float depth) {
    depth = std::max(depth, 0.0f);
    pendingSolidDepth_ = depth;
    if (!mesh_ || mesh_->solidDepth() == depth) return;
    mesh_ = std::make_shared<CollisionMesh>(mesh_->vertices(), mesh_->indices(), depth);
    MarkShapeChanged();
}

std::shared_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) const {
    return mesh_ ? mesh_->ContactShape(scale) : nullptr;
}

std::shared_ptr<btCollisionShape> MeshCollider::CreateQueryShape(const Vector3& scale) const {
    return mesh_ ? mesh_->QueryShape(scale) : nullptr;
}

float MeshCollider::Volume(const Vector3&) const { return 0.0f; }

bool MeshCollider::QueryBoxMayMeet(const Vector3& lo, const Vector3& hi) const {
    if (!mesh_) return true;
    const Vector3& scale = builtScale();
    if (scale == Vector3(1.0f)) return mesh_->columns().MayMeet(lo, hi);
    // A flattened axis cannot be divided back, so the mesh is not ruled out.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) return true;
    const Vector3 a = lo / scale, b = hi / scale;
    // A negative scale swaps the ends: at x scale -2, 2 to 6 turns into -1 to -3, put back in
    // order as -3 to -1.
    return mesh_->columns().MayMeet(glm::min(a, b), glm::max(a, b));
}

}  // namespace sr
