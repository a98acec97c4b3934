#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"

namespace sr {

/// One vertex of a mesh: game coordinates (X right, Y up, Z forward).
struct Vertex {
    Vector3 position{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    Vector2 uv{0.0f};
    Vector4 color{1.0f};  ///< multiplied with the material colour (linear RGBA)
};

/// A range of the index list drawn with one material slot.
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

/// Axis-aligned box in the mesh's own space.
struct Bounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
};

/// Triangles in game space and, once drawn, their GPU buffers.
///
/// Winding: every triangle (a, b, c) has cross(b - a, c - a) along its outward
/// normal; the renderer treats those as front faces and culls the rest.
/// Sub-meshes split the index list into material slots; with none, the whole
/// list is one slot. The GPU copy is made on first draw and again after
/// `MarkChanged`; destroy meshes (or `ReleaseGpu`) while the GL context lives.
class Mesh {
public:
    explicit Mesh(std::string name = "Mesh") : name_(std::move(name)) {}
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return name_; }

    std::vector<Vertex>& vertices() { return vertices_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    std::vector<std::uint32_t>& indices() { return indices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

    /// Sub-meshes in slot order; an empty list means one slot over all indices.
    const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
    void SetSubMeshes(std::vector<SubMesh> subMeshes) { subMeshes_ = std::move(subMeshes); }
    int subMeshCount() const { return subMeshes_.empty() ? 1 : static_cast<int>(subMeshes_.size()); }
    SubMesh subMesh(int slot) const;

    std::size_t triangleCount() const { return indices_.size() / 3; }
    const Bounds& bounds() const { return bounds_; }
    /// Recomputes the bounds from the vertices.
    void RecalculateBounds();
    /// Smooth normals: each vertex gets the area-weighted mean of its triangles'.
    void RecalculateNormals();
    /// After editing vertices or indices: recomputes the bounds and re-uploads on next draw.
    void MarkChanged();

    // --- GPU side, used by the renderer ---
    /// Uploads if needed and binds the vertex array. Needs a current GL context.
    void BindForDrawing();
    void ReleaseGpu();
    bool uploaded() const { return vertexArray_ != 0; }

private:
    void Upload();

    std::string name_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<SubMesh> subMeshes_;
    Bounds bounds_;
    std::uint32_t vertexArray_ = 0;
    std::uint32_t vertexBuffer_ = 0;
    std::uint32_t indexBuffer_ = 0;
    bool gpuStale_ = true;
};

}  // namespace sr
