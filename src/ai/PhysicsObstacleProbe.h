#pragma once

#include <cstdint>
#include <vector>

#include "ai/IObstacleProbe.h"
#include "ai/ObstacleBoxSnapshot.h"

namespace sr {

class PhysicsWorld;
class RoadBarrierTracer;
class Rigidbody;

/// Answers the path controller's casts from the physics world, never hitting
/// the colliders of the car that asks (its probes start inside its own body).
/// With a barrier tracer, rays meet the barriers through the road's own
/// geometry (`RoadBarrierTracer`); with a box snapshot, they meet the traffic
/// and the race cars as its oriented boxes (`ObstacleBoxSnapshot`), and so do
/// sphere casts (the brake probe); the physics world answers for any other layer.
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
    /// From the box snapshot's bounding spheres when the layers are all its own,
    /// otherwise from the physics world's overlap test; never the asking car's colliders.
    bool AnyWithin(const Vector3& centre, float radius, std::uint32_t layerMask) const override;

    /// Notes the obstacle boxes near the sphere around `centre`, where this step's rays
    /// will run: a ray that stays inside it is tested against those boxes only, which
    /// gives the same answers as testing all of them. Call again each step.
    void Focus(const Vector3& centre, float radius);

private:
    PhysicsWorld& world_;
    const Rigidbody* ownBody_;
    const RoadBarrierTracer* barriers_;
    const ObstacleBoxSnapshot* boxes_;
    mutable int roadHint_ = -1;  ///< nearest road point of the last barrier trace
    Vector3 focusCentre_{0.0f};
    float focusRadius_ = -1.0f;  ///< below zero: no focus, every box is tested
    /// The focus's boxes as they stand at the snapshot's latest refresh (the focus
    /// itself may be from an earlier step).
    const ObstacleBoxSnapshot::Rows& NearRows() const;

    std::vector<std::uint32_t> nearBoxes_;  ///< noted by the last focus
    mutable ObstacleBoxSnapshot::Rows nearRows_;
    mutable std::uint64_t nearRowsRefresh_ = 0;  ///< the snapshot's refresh they were read at
};

}  // namespace sr
