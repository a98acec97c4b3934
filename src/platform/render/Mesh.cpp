/*
 * Mirrors CPU-side triangles into GL buffers on demand. Edits go through MarkChanged, which
 * refreshes the bounds and sets gpuStale_ without touching GL; BindForDrawing later reads that
 * flag and calls Upload. ReleaseGpu returns the mesh to its never-uploaded state, so a later bind
 * builds everything again from the vectors.
 */
#include "platform/render/Mesh.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cstddef>

namespace sr {

Mesh::~Mesh() { ReleaseGpu(); }

SubMesh Mesh::subMesh(int slot) const {
    // Out-of-range slots are clamped: with 3 sub-meshes, slot 5 gives the last and -1 the first.
    if (subMeshes_.empty()) return {0, static_cast<std::uint32_t>(indices_.size())};
    return subMeshes_[static_cast<std::size_t>(std::clamp(slot, 0, subMeshCount() - 1))];
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex instead of zero keeps the origin out of the box of a mesh that
    // lies away from it.
    bounds_.min = bounds_.max = vertices_.front().position;
    for (const Vertex& v : vertices_) {
        bounds_.min = glm::min(bounds_.min, v.position);
        bounds_.max = glm::max(bounds_.max, v.position);
    }
}

void Mesh::RecalculateNormals() {
    for (Vertex& v : vertices_) v.normal = Vector3(0.0f);
    // The bound skips an incomplete triangle at the end: with 7 indices, only 0 to 5 are used.
    // Every index must be below the vertex count.
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        Vertex& a = vertices_[indices_[i]];
        Vertex& b = vertices_[indices_[i + 1]];
        Vertex& c = vertices_[indices_[i + 2]];
        // The cross product's length is twice the area: larger faces weigh more.
        const Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (Vertex& v : vertices_) {
        const float length = glm::length(v.normal);
        // A vertex in no triangle, or whose face normals cancel out, has no direction to normalise
        // and gets +Y.
        v.normal = length > 1e-12f ? v.normal / length : Vector3(0.0f, 1.0f, 0.0f);
    }
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    gpuStale_ = true;
}

void Mesh::Upload() {
    if (vertexArray_ == 0) {
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &vertexBuffer_);
        glGenBuffers(1, &indexBuffer_);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        // The vertex array records this binding, so the later path needs only glBindVertexArray to
        // get the index buffer back. GL_ARRAY_BUFFER is not recorded and is bound again there.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
    } else {
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                 indices_.data(), GL_STATIC_DRAW);
    gpuStale_ = false;
}

void Mesh::BindForDrawing() {
    // Both branches leave the vertex array bound.
    if (gpuStale_ || vertexArray_ == 0) {
        Upload();
    } else {
        glBindVertexArray(vertexArray_);
    }
}

void Mesh::ReleaseGpu() {
    // A mesh that was never uploaded makes no GL call here.
    if (vertexArray_ == 0) return;
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    vertexArray_ = vertexBuffer_ = indexBuffer_ = 0;
    gpuStale_ = true;
}

}  // namespace sr
