#pragma once

#include "ai/IObstacleProbe.h"

namespace sr {

class PhysicsWorld;
class Rigidbody;

/// Answers the path controller's casts from the physics world, never hitting
/// the colliders of the car that asks (its probes start inside its own body).
class PhysicsObstacleProbe : public IObstacleProbe {
public:
    PhysicsObstacleProbe(PhysicsWorld& world, const Rigidbody* ownBody) : world_(world), ownBody_(ownBody) {}

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                 Hit& hit) const override;
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    std::uint32_t layerMask, Hit& hit) const override;

private:
    PhysicsWorld& world_;
    const Rigidbody* ownBody_;
};

}  // namespace sr
