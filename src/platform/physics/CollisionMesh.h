#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/physics/MeshColumnGrid.h"

class btCollisionShape;

namespace sr {

class SheetRayIndex;

/// A static triangle mesh with its collision shapes: its search tree and, when given
/// a solid depth, its solid prisms. The shapes at unit scale are built on first use
/// and then shared by every mesh collider given this mesh, in any scene and physics
/// world (colliding only reads them), so geometry raced again and again, such as a
/// track's road, is built once. Not for use from several threads at once.
///
/// A sheet of triangles has no inside: a body pushed more than half its depth
/// through it in one step is resolved toward the far side and falls through. Given
/// a solid depth, every triangle instead becomes a convex prism reaching that far
/// behind its front face, and a body inside it is always pushed back out the front.
/// The prisms only make contacts: rays, sweeps and overlaps still meet the exact
/// sheet, which is both cheaper to search and the surface the game means.
class CollisionMesh {
public:
    /// Vertices and triangle corner indices (three per triangle, counter-clockwise
    /// seen from the side the normal points to). Indices out of range, or a count
    /// that is not whole triangles, leave the mesh empty; `valid()` tells.
    /// `solidDepth`: metres of solid behind each front face (unscaled); 0 keeps the
    /// bare sheet. It must not reach past anything the front of another part of the
    /// mesh faces, or it would stick out there.
    CollisionMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices, float solidDepth = 0.0f);
    ~CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    bool valid() const { return valid_; }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
    float solidDepth() const { return solidDepth_; }
    /// Where the triangles stand in the mesh's x-z plane (unscaled), built with the mesh.
    const MeshColumnGrid& columns() const { return columns_; }

    /// The shape contacts are made with at this scale (the sheet, or the prisms of a
    /// solid mesh); null for an empty mesh. Unit scale gives the shared one.
    std::shared_ptr<btCollisionShape> ContactShape(const Vector3& scale) const;
    /// The sheet that queries see instead of the prisms; null for a bare sheet.
    std::shared_ptr<btCollisionShape> QueryShape(const Vector3& scale) const;
    /// The short rays' index of the unit-scale query sheet (see SheetRayIndex), made with
    /// that sheet; null before it is built, and for a bare sheet.
    const SheetRayIndex* QueryRayIndex() const { return unitQueryIndex_.get(); }

private:
    std::shared_ptr<btCollisionShape> SheetAt(const Vector3& scale) const;
    std::shared_ptr<btCollisionShape> BuildSheet(const Vector3& scale) const;
    std::shared_ptr<btCollisionShape> BuildSolid(const Vector3& scale) const;

    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> indices_;
    float solidDepth_ = 0.0f;
    bool valid_ = true;
    MeshColumnGrid columns_;
    mutable std::shared_ptr<btCollisionShape> unitSheet_;
    mutable std::shared_ptr<btCollisionShape> unitSolid_;
    mutable std::unique_ptr<SheetRayIndex> unitQueryIndex_;
};

}  // namespace sr
