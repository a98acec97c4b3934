#include "platform/traffic/RoadColliders.h"

#include "platform/core/Scene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/traffic/BuiltRoad.h"

namespace sr {
namespace {

void AddMesh(Scene& scene, GameObject& parent, const char* name, int layer, const RoadMesh& mesh) {
    GameObject& object = scene.CreateGameObject(name, &parent);
    object.SetLayer(layer);
    object.AddComponent<MeshCollider>().SetMesh(mesh.vertices, mesh.indices);
}

}  // namespace

GameObject& RoadColliders::Create(Scene& scene, const BuiltRoad& road) {
    GameObject& root = scene.CreateGameObject("Road");
    root.SetLayer(PhysicsLayers::kRoad);
    AddMesh(scene, root, "Road Surface", PhysicsLayers::kRoad, road.surface);
    if (road.shoulders.triangleCount() > 0) AddMesh(scene, root, "Road Shoulders", PhysicsLayers::kRoad, road.shoulders);
    AddMesh(scene, root, "Road Barriers", PhysicsLayers::kBarriers, road.barriers);
    return root;
}

}  // namespace sr
