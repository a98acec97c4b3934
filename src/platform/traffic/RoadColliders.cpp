#include "platform/traffic/RoadColliders.h"

#include "platform/core/Scene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/traffic/BuiltRoad.h"

namespace sr {
namespace {

/// Solid under the road and shoulders (m): deeper than any car is pushed into it in one
/// hard hit, so the contact always points back up out of the surface.
constexpr float kRoadSolidDepth = 4.0f;

void AddMesh(Scene& scene, GameObject& parent, const char* name, int layer, const RoadMesh& mesh, float solidDepth) {
    GameObject& object = scene.CreateGameObject(name, &parent);
    object.SetLayer(layer);
    auto& collider = object.AddComponent<MeshCollider>();
    collider.SetMesh(mesh.vertices, mesh.indices);
    collider.SetSolidDepth(solidDepth);
}

}  // namespace

GameObject& RoadColliders::Create(Scene& scene, const BuiltRoad& road) {
    GameObject& root = scene.CreateGameObject("Road");
    root.SetLayer(PhysicsLayers::kRoad);
    AddMesh(scene, root, "Road Surface", PhysicsLayers::kRoad, road.surface, kRoadSolidDepth);
    if (road.shoulders.triangleCount() > 0) {
        AddMesh(scene, root, "Road Shoulders", PhysicsLayers::kRoad, road.shoulders, kRoadSolidDepth);
    }
    // The walls stay bare sheets for now: the AI's barrier tracer is matched against their exact faces.
    AddMesh(scene, root, "Road Barriers", PhysicsLayers::kBarriers, road.barriers, 0.0f);
    return root;
}

}  // namespace sr
