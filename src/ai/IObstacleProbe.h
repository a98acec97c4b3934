#pragma once

#include <cstdint>

#include "platform/core/MathTypes.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

/// The path controller's view of the physics world: ray and sphere casts
/// against a layer mask, trigger volumes ignored. The battle scene answers
/// them from the physics world; tests answer them from hand-made obstacles.
class IObstacleProbe {
public:
    struct Hit {
        Vector3 point{0.0f};         ///< where the ray (or the swept sphere's surface) touched
        float distance = 0.0f;       ///< m from the cast's origin along its direction
        bool hasBody = false;        ///< the collider belongs to a rigid body
        const Rigidbody* body = nullptr;  ///< that body, where the answer comes from real bodies
        Vector3 bodyVelocity{0.0f};       ///< m/s, the velocity of a body that has no `body` to ask

        /// m/s, the velocity of the body hit (zero for a static collider). Asked for
        /// only where wanted: a moving kinematic body works its velocity out on each ask.
        Vector3 BodyVelocity() const { return body != nullptr ? body->velocity() : bodyVelocity; }
    };

    virtual ~IObstacleProbe() = default;

    /// First hit along `direction` (unit) within `maxDistance`; a zero direction hits nothing.
    virtual bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                         std::uint32_t layerMask, Hit& hit) const = 0;
    /// First hit of a sphere of `radius` swept along `direction` (unit) within `maxDistance`.
    virtual bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                            std::uint32_t layerMask, Hit& hit) const = 0;
    /// True when some collider on `layerMask` may reach within `radius` of `centre`
    /// (a collider's bounding sphere is close enough for this answer).
    virtual bool AnyWithin(const Vector3& centre, float radius, std::uint32_t layerMask) const = 0;
};

}  // namespace sr
