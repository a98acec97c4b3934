#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

class btConvexHullShape;
class btTriangleIndexVertexArray;

namespace sr {

/// A triangle mesh (roads, shoulders, barriers) in the object's local frame,
/// offset by `center`. Only static or kinematic: a mesh collider under a dynamic
/// body is refused with an error. Both faces of every triangle collide. Building
/// the search tree costs time once, when the collider becomes active, never per step.
///
/// A sheet of triangles has no inside: a body pushed more than half its depth
/// through it in one step is resolved toward the far side and falls through. Given
/// a solid depth, every triangle instead becomes a convex prism reaching that far
/// behind its front face, and a body inside it is always pushed back out the front.
/// The prisms only make contacts: rays, sweeps and overlaps still meet the exact
/// sheet, which is both cheaper to search and the surface the game means.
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

    /// Depth of solid behind each triangle's front face (m, in the unscaled frame);
    /// 0, the default, keeps the bare sheet. It must not reach past anything the
    /// front of another part of the mesh faces, or it would stick out there.
    void SetSolidDepth(float depth);
    float solidDepth() const { return solidDepth_; }

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    std::unique_ptr<btCollisionShape> CreateQueryShape(const Vector3& scale) const override;
    float Volume(const Vector3& scale) const override;
    bool IsConcave() const override { return true; }

private:
    std::unique_ptr<btCollisionShape> CreateSolidShape(const Vector3& scale) const;
    std::unique_ptr<btCollisionShape> CreateSheetShape(const Vector3& scale) const;

    std::vector<Vector3> vertices_;
    float solidDepth_ = 0.0f;
    std::vector<std::uint32_t> indices_;
    // The shape reads the scaled vertex data in place, so it lives here.
    mutable std::vector<float> scaledVertices_;
    mutable std::unique_ptr<btTriangleIndexVertexArray> meshInterface_;
    // The prisms of a solid mesh, children of its compound shape, which does not own them.
    mutable std::vector<std::unique_ptr<btConvexHullShape>> prisms_;
};

}  // namespace sr
