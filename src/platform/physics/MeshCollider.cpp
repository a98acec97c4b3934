#include "platform/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/Log.h"

namespace sr {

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

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) const {
    if (indices_.empty()) return nullptr;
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
