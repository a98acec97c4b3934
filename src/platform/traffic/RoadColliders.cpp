#include "platform/traffic/RoadColliders.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_map>

#include "platform/core/Scene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsLayers.h"

namespace sr {
namespace {

/// Solid under the road and shoulders (m): deeper than any car is pushed into it in one
/// hard hit, so the contact always points back up out of the surface.
constexpr float kRoadSolidDepth = 4.0f;

/// Road sections per solid piece: each section holds two triangles of every band (the
/// lanes and the two shoulders), so a piece covers about twice this many metres. A
/// solid piece is checked prism by prism against a car touching it, which made one
/// piece for the whole road cost more than the car; much smaller pieces crowd the
/// broadphase instead. The lanes and shoulders of a stretch are one piece, so a
/// wheel's ground ray and a car's contacts meet one search tree there, not three.
constexpr std::size_t kSectionsPerPiece = 32;

/// A stretch of triangles of one mesh: [first, first + count).
struct TriangleRange {
    const RoadMesh* mesh;
    std::size_t first;
    std::size_t count;
};

/// The triangles of `ranges` as one collision mesh with only the vertices they use.
std::shared_ptr<const CollisionMesh> Piece(std::initializer_list<TriangleRange> ranges) {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    for (const TriangleRange& range : ranges) {
        std::unordered_map<std::uint32_t, std::uint32_t> remap;
        const RoadMesh& mesh = *range.mesh;
        const std::size_t end = std::min(mesh.indices.size(), 3 * (range.first + range.count));
        for (std::size_t i = 3 * range.first; i < end; ++i) {
            const std::uint32_t source = mesh.indices[i];
            auto [it, added] = remap.try_emplace(source, static_cast<std::uint32_t>(vertices.size()));
            if (added) vertices.push_back(mesh.vertices[source]);
            indices.push_back(it->second);
        }
    }
    return std::make_shared<CollisionMesh>(std::move(vertices), std::move(indices), kRoadSolidDepth);
}

/// The lanes with the shoulders beside them, stretch by stretch. Each band of the
/// meshes runs along the road two triangles a section: the lanes one band, the
/// shoulders two (the left one round the whole ring, then the right one).
std::vector<std::shared_ptr<const CollisionMesh>> SolidPieces(const RoadMesh& lanes, const RoadMesh& shoulders) {
    std::vector<std::shared_ptr<const CollisionMesh>> pieces;
    const std::size_t bandTriangles = lanes.triangleCount();
    const bool withShoulders = shoulders.triangleCount() == 2 * bandTriangles;
    const std::size_t step = 2 * kSectionsPerPiece;
    for (std::size_t first = 0; first < bandTriangles; first += step) {
        if (withShoulders) {
            pieces.push_back(Piece({{&lanes, first, step},
                                    {&shoulders, first, step},
                                    {&shoulders, bandTriangles + first, step}}));
        } else {
            pieces.push_back(Piece({{&lanes, first, step}}));
        }
    }
    if (!withShoulders) {
        // Shoulders laid out otherwise: pieces of their own.
        for (std::size_t first = 0; first < shoulders.triangleCount(); first += step)
            pieces.push_back(Piece({{&shoulders, first, step}}));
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
    pieces.surface = SolidPieces(road.surface, road.shoulders);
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
    GameObject& barriers = scene.CreateGameObject("Road Barriers", &root);
    barriers.SetLayer(PhysicsLayers::kBarriers);
    barriers.AddComponent<MeshCollider>().SetMesh(pieces.barriers);
    return root;
}

}  // namespace sr
