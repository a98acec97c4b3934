#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMesh.h"

namespace sr {

/// A triangle mesh (roads, shoulders, barriers) in the object's local frame,
/// offset by `center`. Only static or kinematic: a mesh collider under a dynamic
/// body is refused with an error. Both faces of every triangle collide. Building
/// the search tree costs time once, when the collider becomes active, never per
/// step; a shared CollisionMesh is built only once for all colliders using it.
/// With a solid depth the mesh collides as solid prisms (see CollisionMesh).
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    /// Vertices and triangle corner indices (three per triangle, counter-clockwise
    /// seen from the side the normal points to), for this collider alone. Indices
    /// out of range drop the mesh with an error.
    void SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    /// A mesh shared with other colliders; it keeps its own solid depth.
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
    const std::vector<Vector3>& vertices() const;
    const std::vector<std::uint32_t>& indices() const;
    int triangleCount() const { return mesh_ ? mesh_->triangleCount() : 0; }
    /// By the mesh's column grid, undoing the scale the shape was built at.
    bool QueryBoxMayMeet(const Vector3& lo, const Vector3& hi) const override;
    /// The shared mesh's index of its query sheet (it answers only for that shape).
    const SheetRayIndex* QueryRayIndex() const override { return mesh_ ? mesh_->QueryRayIndex() : nullptr; }

    /// Depth of solid behind each triangle's front face (m, in the unscaled frame);
    /// 0, the default, keeps the bare sheet. Changing it gives this collider its own
    /// copy of a shared mesh.
    void SetSolidDepth(float depth);
    float solidDepth() const { return mesh_ ? mesh_->solidDepth() : pendingSolidDepth_; }

protected:
    std::shared_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    std::shared_ptr<btCollisionShape> CreateQueryShape(const Vector3& scale) const override;
    float Volume(const Vector3& scale) const override;
    bool IsConcave() const override { return true; }

private:
    std::shared_ptr<const CollisionMesh> mesh_;
    float pendingSolidDepth_ = 0.0f;  ///< for a mesh set later
};

}  // namespace sr
