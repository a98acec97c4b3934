#pragma once

#include "platform/traffic/BuiltRoad.h"

namespace sr {

class GameObject;
class Scene;

/// Puts a built road into a scene as static collision geometry: one object
/// "Road" with the children "Road Surface" (the lanes and shoulders) on the
/// road layer, holding the mesh colliders of its pieces, and "Road Barriers"
/// on the barrier layer, a mesh collider.
class RoadColliders {
public:
    /// Returns the "Road" object. Building the meshes' search trees happens when
    /// the colliders join the physics world (a few milliseconds per track).
    /// Uses the road's collision pieces, or makes them for this scene alone when it has none.
    static GameObject& Create(Scene& scene, const BuiltRoad& road);

    /// The road's meshes cut into collision pieces: the solid lanes and shoulders
    /// together in short stretches (the broadphase then hands a car only the one or
    /// two under it), the barriers as one sheet.
    static BuiltRoad::CollisionPieces BuildPieces(const BuiltRoad& road);
};

}  // namespace sr
