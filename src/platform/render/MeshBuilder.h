#pragma once

#include <cstdint>
#include <span>

#include "platform/render/Mesh.h"

namespace sr {

/// Appends vertices and triangles to a mesh, slot by slot, keeping the winding
/// rule of `Mesh` (cross(b - a, c - a) along the outward normal).
class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}

    Mesh& mesh() { return mesh_; }
    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(mesh_.vertices().size()); }

    /// Colour given to the vertices added from now on.
    void SetColor(const Vector4& color) { color_ = color; }
    std::uint32_t AddVertex(const Vector3& position, const Vector3& normal,
                            const Vector2& uv = Vector2(0.0f));
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    /// Two triangles a-b-c and a-c-d; the four go round the face in order.
    void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

    /// A flat quad with its own vertices; the order is flipped when needed so
    /// the face looks towards `outward`.
    void AddFlatQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                     const Vector3& outward);
    /// A flat convex polygon (fan from the first point), facing `outward`.
    void AddFlatPolygon(std::span<const Vector3> points, const Vector3& outward);
    /// A box of `size` centred at `center`, turned by `rotation`.
    void AddBox(const Vector3& center, const Vector3& size,
                const Quaternion& rotation = Quaternion(1, 0, 0, 0));
    /// Surface of revolution about the X axis: `profile` holds (x, radius)
    /// pairs; the surface faces outward (away from the axis) when the profile
    /// runs towards +x, inward when it runs towards -x; sidewalls (constant x)
    /// face +x when the radius shrinks along the profile.
    void AddRevolutionX(std::span<const Vector2> profile, int segments,
                        const Vector3& offset = Vector3(0.0f));

    /// Appends all of `other`'s triangles moved by `transform` (static batching:
    /// many fixed objects of one material drawn in one call).
    void AppendMesh(const Mesh& other, const Matrix4x4& transform);

    /// Closes the current material slot and starts the next one.
    void NextSubMesh();
    /// Closes the last slot, computes the bounds; the mesh is ready to draw.
    void Finish();

private:
    Mesh& mesh_;
    Vector4 color_{1.0f};
    std::uint32_t slotStart_ = 0;
    std::vector<SubMesh> slots_;
};

}  // namespace sr
