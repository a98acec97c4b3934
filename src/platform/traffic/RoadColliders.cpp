#include "platform/traffic/RoadColliders.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Scene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsLayers.h"

namespace sr {
namespace {

/// Solid under the road and shoulders (m): deeper than any car is pushed into it in one
/// hard hit, so the contact always points back up out of the surface.
constexpr float kRoadSolidDepth = 4.0f;

/// Triangles per solid piece. A band's triangles run along the road two per
/// cross-section, so a piece covers about this many metres. A solid piece is checked
/// prism by prism against a car touching it, which made one piece for the whole road
/// cost more than the car; much smaller pieces crowd the broadphase instead.
constexpr std::size_t kTrianglesPerPiece = 64;

/// Triangles [first, first + count) of a mesh with only the vertices they use.
std::shared_ptr<const CollisionMesh> Piece(const RoadMesh& mesh, std::size_t firstTriangle,
                                           std::size_t count) {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    std::unordered_map<std::uint32_t, std::uint32_t> remap;
    const std::size_t end = std::min(mesh.indices.size(), 3 * (firstTriangle + count));
    for (std::size_t i = 3 * firstTriangle; i < end; ++i) {
        const std::uint32_t source = mesh.indices[i];
        auto [it, added] = remap.try_emplace(source, static_cast<std::uint32_t>(vertices.size()));
        if (added) vertices.push_back(mesh.vertices[source]);
        indices.push_back(it->second);
    }
    return std::make_shared<CollisionMesh>(std::move(vertices), std::move(indices), kRoadSolidDepth);
}

std::vector<std::shared_ptr<const CollisionMesh>> SolidPieces(const RoadMesh& mesh) {
    std::vector<std::shared_ptr<const CollisionMesh>> pieces;
    for (std::size_t first = 0; first < mesh.triangleCount(); first += kTrianglesPerPiece) {
        pieces.push_back(Piece(mesh, first, kTrianglesPerPiece));
    }
    return pieces;
}

/// The pieces under one holder object of that name.
void AddPieces(Scene& scene, GameObject& parent, const char* name, int layer,
               const std::vector<std::shared_ptr<const CollisionMesh>>& pieces) {
    GameObject& holder = scene.CreateGameObject(name, &parent);
    holder.SetLayer(layer);
    for (const auto& piece : pieces) {
        GameObject& object = scene.CreateGameObject(name, &holder);
        object.SetLayer(layer);
        object.AddComponent<MeshCollider>().SetMesh(piece);
    }
}

}  // namespace

BuiltRoad::CollisionPieces RoadColliders::BuildPieces(const BuiltRoad& road) {
    BuiltRoad::CollisionPieces pieces;
    pieces.surface = SolidPieces(road.surface);
    pieces.shoulders = SolidPieces(road.shoulders);
    // The walls stay one bare sheet (its own search tree culls it): the AI's barrier
    // tracer is matched against their exact faces.
    pieces.barriers = std::make_shared<CollisionMesh>(road.barriers.vertices, road.barriers.indices);
    return pieces;
}

GameObject& RoadColliders::Create(Scene& scene, const BuiltRoad& road) {
    const bool prepared = road.collision.barriers != nullptr;
    const BuiltRoad::CollisionPieces made = prepared ? BuiltRoad::CollisionPieces{} : BuildPieces(road);
    const BuiltRoad::CollisionPieces& pieces = prepared ? road.collision : made;

    GameObject& root = scene.CreateGameObject("Road");
    root.SetLayer(PhysicsLayers::kRoad);
    AddPieces(scene, root, "Road Surface", PhysicsLayers::kRoad, pieces.surface);
    if (!pieces.shoulders.empty())
        AddPieces(scene, root, "Road Shoulders", PhysicsLayers::kRoad, pieces.shoulders);
    GameObject& barriers = scene.CreateGameObject("Road Barriers", &root);
    barriers.SetLayer(PhysicsLayers::kBarriers);
    barriers.AddComponent<MeshCollider>().SetMesh(pieces.barriers);
    return root;
}

}  // namespace sr
