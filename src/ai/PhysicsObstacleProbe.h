#pragma once

#include "ai/IObstacleProbe.h"

namespace sr {

class ObstacleBoxSnapshot;
class PhysicsWorld;
class RoadBarrierTracer;
class Rigidbody;

/// Answers the path controller's casts from the physics world, never hitting
/// the colliders of the car that asks (its probes start inside its own body).
/// With a barrier tracer, rays meet the barriers through the road's own
/// geometry (`RoadBarrierTracer`); with a box snapshot, they meet the traffic
/// and the race cars as its oriented boxes (`ObstacleBoxSnapshot`); the physics
/// world answers for any other layer and for every sphere cast.
class PhysicsObstacleProbe : public IObstacleProbe {
public:
    PhysicsObstacleProbe(PhysicsWorld& world, const Rigidbody* ownBody,
                         const RoadBarrierTracer* barriers = nullptr,
                         const ObstacleBoxSnapshot* boxes = nullptr)
        : world_(world), ownBody_(ownBody), barriers_(barriers), boxes_(boxes) {}

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                 Hit& hit) const override;
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    std::uint32_t layerMask, Hit& hit) const override;

private:
    PhysicsWorld& world_;
    const Rigidbody* ownBody_;
    const RoadBarrierTracer* barriers_;
    const ObstacleBoxSnapshot* boxes_;
    mutable int roadHint_ = -1;  ///< nearest road point of the last barrier trace
};

}  // namespace sr
