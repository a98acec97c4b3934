#pragma once

#include "platform/core/MathTypes.h"

namespace sr {

class Collider;
class Rigidbody;
class Transform;

/// What a ray or sphere cast hit (see `PhysicsWorld::Raycast`, `PhysicsWorld::SphereCast`).
struct RaycastHit {
    Vector3 point{0.0f};   ///< world point of the hit (for a sphere cast, the contact point on the surface hit)
    Vector3 normal{0.0f};  ///< unit surface normal at the hit, pointing back towards the caster
    float distance = 0.0f; ///< metres from the origin along the direction (for a sphere cast, how far its centre travelled)
    Collider* collider = nullptr;    ///< the collider hit
    Rigidbody* rigidbody = nullptr;  ///< the body that collider belongs to, null for a static collider

    /// Transform of the body hit (the rigidbody's object, else the collider's).
    Transform* transform() const;
};

}  // namespace sr
