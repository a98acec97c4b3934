#pragma once

namespace sr {

class GameObject;
class Scene;
struct BuiltRoad;

/// Puts a built road into a scene as static collision geometry: one object
/// "Road" with the children "Road Surface" and "Road Shoulders" on the road
/// layer and "Road Barriers" on the barrier layer, each a mesh collider.
class RoadColliders {
public:
    /// Returns the "Road" object. Building the meshes' search trees happens when
    /// the colliders join the physics world (a few milliseconds per track).
    static GameObject& Create(Scene& scene, const BuiltRoad& road);
};

}  // namespace sr
