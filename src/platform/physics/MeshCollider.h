#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

class btTriangleIndexVertexArray;

namespace sr {

/// A triangle mesh (roads, shoulders, barriers) in the object's local frame,
/// offset by `center`. Only static or kinematic: a mesh collider under a dynamic
/// body is refused with an error. Both faces of every triangle collide. Building
/// the search tree costs time once, when the collider becomes active, never per step.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    /// Vertices and triangle corner indices (three per triangle, counter-clockwise
    /// seen from the side the normal points to). Indices out of range drop the mesh
    /// with an error.
    void SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    float Volume(const Vector3& scale) const override;
    bool IsConcave() const override { return true; }

private:
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> indices_;
    // The shape reads the scaled vertex data in place, so it lives here.
    mutable std::vector<float> scaledVertices_;
    mutable std::unique_ptr<btTriangleIndexVertexArray> meshInterface_;
};

}  // namespace sr
