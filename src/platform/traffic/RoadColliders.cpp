#include "platform/traffic/RoadColliders.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Scene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/traffic/BuiltRoad.h"

namespace sr {
namespace {

/// Solid under the road and shoulders (m): deeper than any car is pushed into it in one
/// hard hit, so the contact always points back up out of the surface.
constexpr float kRoadSolidDepth = 4.0f;

/// Triangles per collision piece. A band's triangles run along the road two per
/// cross-section, so a piece covers about this many metres. Small pieces let the
/// broadphase hand a car only the few pieces under it; a solid piece is checked
/// child by child, which made one piece for the whole road cost more than the car.
constexpr std::size_t kTrianglesPerPiece = 64;

/// Triangles [first, first + count) of a mesh with only the vertices they use.
RoadMesh Piece(const RoadMesh& mesh, std::size_t firstTriangle, std::size_t count) {
    RoadMesh piece;
    std::unordered_map<std::uint32_t, std::uint32_t> remap;
    const std::size_t end = std::min(mesh.indices.size(), 3 * (firstTriangle + count));
    for (std::size_t i = 3 * firstTriangle; i < end; ++i) {
        const std::uint32_t source = mesh.indices[i];
        auto [it, added] = remap.try_emplace(source, static_cast<std::uint32_t>(piece.vertices.size()));
        if (added) piece.vertices.push_back(mesh.vertices[source]);
        piece.indices.push_back(it->second);
    }
    return piece;
}

void AddMesh(Scene& scene, GameObject& parent, const char* name, int layer, const RoadMesh& mesh) {
    GameObject& object = scene.CreateGameObject(name, &parent);
    object.SetLayer(layer);
    object.AddComponent<MeshCollider>().SetMesh(mesh.vertices, mesh.indices);
}

/// A solid mesh in pieces under one holder object of that name.
void AddSolidMesh(Scene& scene, GameObject& parent, const char* name, int layer, const RoadMesh& mesh,
                  float solidDepth) {
    GameObject& holder = scene.CreateGameObject(name, &parent);
    holder.SetLayer(layer);
    for (std::size_t first = 0; first < mesh.triangleCount(); first += kTrianglesPerPiece) {
        RoadMesh piece = Piece(mesh, first, kTrianglesPerPiece);
        GameObject& object = scene.CreateGameObject(name, &holder);
        object.SetLayer(layer);
        auto& collider = object.AddComponent<MeshCollider>();
        collider.SetMesh(std::move(piece.vertices), std::move(piece.indices));
        collider.SetSolidDepth(solidDepth);
    }
}

}  // namespace

GameObject& RoadColliders::Create(Scene& scene, const BuiltRoad& road) {
    GameObject& root = scene.CreateGameObject("Road");
    root.SetLayer(PhysicsLayers::kRoad);
    AddSolidMesh(scene, root, "Road Surface", PhysicsLayers::kRoad, road.surface, kRoadSolidDepth);
    if (road.shoulders.triangleCount() > 0) {
        AddSolidMesh(scene, root, "Road Shoulders", PhysicsLayers::kRoad, road.shoulders, kRoadSolidDepth);
    }
    // The walls stay one bare sheet for now (its own tree culls it): the AI's barrier tracer is
    // matched against their exact faces.
    AddMesh(scene, root, "Road Barriers", PhysicsLayers::kBarriers, road.barriers);
    return root;
}

}  // namespace sr
