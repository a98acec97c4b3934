/*
 * Builds shapes by appending vertices and index triples to a mesh the caller owns. The shape
 * methods note vertexCount() before they add anything and offset their indices by it, so shapes
 * can follow each other in one mesh. NextSubMesh cuts the growing index list into slots, and
 * Finish must come last because it hands those slots to the mesh and marks it changed.
 */
#include "platform/render/MeshBuilder.h"

#include <cmath>

#include "platform/core/MathUtil.h"

namespace sr {

std::uint32_t MeshBuilder::AddVertex(const Vector3& position, const Vector3& normal, const Vector2& uv) {
    mesh_.vertices().push_back({position, normal, uv, color_});
    return vertexCount() - 1;
}

void MeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    auto& indices = mesh_.indices();
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void MeshBuilder::AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void MeshBuilder::AddFlatQuad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                              const Vector3& outward) {
    const Vector3 points[4] = {p0, p1, p2, p3};
    AddFlatPolygon(points, outward);
}

// Fewer than three points add nothing. The points must be in order round the edge.
void MeshBuilder::AddFlatPolygon(std::span<const Vector3> points, const Vector3& outward) {
    if (points.size() < 3) return;
    Vector3 normal(0.0f);
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        // Each cross product is twice a fan triangle's area along its normal, so a sliver with an
        // unreliable direction hardly affects the sum.
        normal += glm::cross(points[i] - points[0], points[i + 1] - points[0]);
    }
    // Only the sign matters, so `outward` may be a rough direction of any length.
    const bool flip = glm::dot(normal, outward) < 0.0f;
    normal = math::Normalized(flip ? -normal : normal);
    const std::uint32_t first = vertexCount();
    for (const Vector3& p : points) AddVertex(p, normal, Vector2(p.x + p.z, p.y));
    const auto n = static_cast<std::uint32_t>(points.size());
    for (std::uint32_t i = 1; i + 1 < n; ++i) {
        if (flip) {
            // Swapping the last two corners reverses the winding: with first = 10 and i = 1 this
            // adds 10, 12, 11 instead of 10, 11, 12.
            AddTriangle(first, first + i + 1, first + i);
        } else {
            AddTriangle(first, first + i, first + i + 1);
        }
    }
}

void MeshBuilder::AddBox(const Vector3& center, const Vector3& size, const Quaternion& rotation) {
    const Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    // Each face gets four vertices of its own so that edges stay sharp: 24 vertices and 36 indices
    // per box. The modulo steps keep the axes cyclic; for axis 1, n is Y, u is Z and v is X, and
    // cross(Z, X) = Y.
    for (int axis = 0; axis < 3; ++axis) {
        // u and v span the face with cross(u, v) = the face's +axis normal.
        const Vector3 n = axes[axis];
        const Vector3 u = axes[(axis + 1) % 3];
        const Vector3 v = axes[(axis + 2) % 3];
        const float hn = h[axis];
        const float hu = h[(axis + 1) % 3];
        const float hv = h[(axis + 2) % 3];
        for (float side : {1.0f, -1.0f}) {
            const Vector3 c = n * (hn * side);
            const Vector3 du = u * hu;
            const Vector3 dv = v * hv * side;  // flipping v flips the normal
            const Vector3 worldNormal = rotation * (n * side);
            const Vector3 corners[4] = {c - du - dv, c + du - dv, c + du + dv, c - du + dv};
            const std::uint32_t first = vertexCount();
            const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 4; ++i) AddVertex(center + rotation * corners[i], worldNormal, uvs[i]);
            AddQuad(first, first + 1, first + 2, first + 3);
        }
    }
}

void MeshBuilder::AddRevolutionX(std::span<const Vector2> profile, int segments, const Vector3& offset) {
    // Two rings are the least that make a surface, and they also keep the division by rings - 1
    // below from being by zero.
    if (profile.size() < 2 || segments < 3) return;
    const auto rings = static_cast<std::uint32_t>(profile.size());
    const auto columns = static_cast<std::uint32_t>(segments) + 1;  // seam duplicated for the uv wrap
    const std::uint32_t first = vertexCount();
    for (std::uint32_t i = 0; i < rings; ++i) {
        for (std::uint32_t j = 0; j < columns; ++j) {
            const float angle = 2.0f * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vector3 p(profile[i].x, profile[i].y * std::cos(angle), profile[i].y * std::sin(angle));
            // The zero normal is a placeholder, filled in by the last loop once the triangles
            // exist.
            AddVertex(offset + p, Vector3(0.0f),
                      Vector2(static_cast<float>(j) / segments, static_cast<float>(i) / (rings - 1)));
        }
    }
    // Going along the profile (+x) and round the axis (+angle, from +Y towards +Z),
    // (i, j), (i, j+1), (i+1, j+1), (i+1, j) faces away from the axis.
    const std::size_t firstIndex = mesh_.indices().size();
    for (std::uint32_t i = 0; i + 1 < rings; ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            const std::uint32_t a = first + i * columns + j;
            const std::uint32_t b = first + (i + 1) * columns + j;
            AddQuad(a, a + 1, b + 1, b);
        }
    }
    // Smooth normals over this surface only: the seam's duplicated columns are
    // averaged so no crease shows where the angle wraps.
    std::vector<Vector3> sum(static_cast<std::size_t>(rings) * columns, Vector3(0.0f));
    auto& vertices = mesh_.vertices();
    const auto& indices = mesh_.indices();
    // Starting at firstIndex leaves out triangles added earlier. Subtracting `first` turns a mesh
    // index into a position in `sum`.
    for (std::size_t t = firstIndex; t + 2 < indices.size(); t += 3) {
        const Vector3 n = glm::cross(vertices[indices[t + 1]].position - vertices[indices[t]].position,
                                     vertices[indices[t + 2]].position - vertices[indices[t]].position);
        for (int k = 0; k < 3; ++k) sum[indices[t + k] - first] += n;
    }
    for (std::uint32_t i = 0; i < rings; ++i) {
        Vector3& seamStart = sum[i * columns];
        Vector3& seamEnd = sum[i * columns + columns - 1];
        // The first and last columns share positions, but each has met only the triangles on its
        // own side. Both get the total: with 8 segments, ring 1 joins entries 9 and 17.
        seamStart = seamEnd = seamStart + seamEnd;
        for (std::uint32_t j = 0; j < columns; ++j) {
            vertices[first + i * columns + j].normal = math::Normalized(sum[i * columns + j]);
        }
    }
}

// Everything lands in the current slot; the sub-meshes of `other` are not carried over, and its
// vertices keep their own colours instead of color_. `other` must not be the mesh being built,
// because its vertices are read while new ones are appended.
void MeshBuilder::AppendMesh(const Mesh& other, const Matrix4x4& transform) {
    const std::uint32_t first = vertexCount();
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns
    // the direction (1, 1, 0) into (0.5, 1, 0), where the plain matrix would give (2, 1, 0). The
    // 3x3 part must be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns the winding round; flip the triangles back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (const Vertex& v : other.vertices()) {
        Vertex moved = v;
        moved.position = Vector3(transform * Vector4(v.position, 1.0f));
        moved.normal = math::Normalized(normalMatrix * v.normal);
        mesh_.vertices().push_back(moved);
    }
    const auto& idx = other.indices();
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        if (mirrored) {
            AddTriangle(first + idx[t], first + idx[t + 2], first + idx[t + 1]);
        } else {
            AddTriangle(first + idx[t], first + idx[t + 1], first + idx[t + 2]);
        }
    }
}

void MeshBuilder::NextSubMesh() {
    const auto end = static_cast<std::uint32_t>(mesh_.indices().size());
    // Slots are stored as start and length: closing one at 36 indices and the next at 48 gives {0,
    // 36} and {36, 12}.
    slots_.push_back({slotStart_, end - slotStart_});
    slotStart_ = end;
}

void MeshBuilder::Finish() {
    // Without any NextSubMesh call the list stays empty, which the mesh treats as one slot over
    // all indices. Otherwise the slot still open is closed here, so callers use NextSubMesh only
    // between slots.
    if (!slots_.empty()) {
        NextSubMesh();
        mesh_.SetSubMeshes(slots_);
    }
    mesh_.MarkChanged();
}

}  // namespace sr
