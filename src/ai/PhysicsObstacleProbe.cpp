#include "ai/PhysicsObstacleProbe.h"

#include <glm/geometric.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

namespace {
void Fill(const RaycastHit& from, IObstacleProbe::Hit& hit) {
    hit.point = from.point;
    hit.distance = from.distance;
    hit.hasBody = from.rigidbody != nullptr;
    hit.bodyVelocity = from.rigidbody != nullptr ? from.rigidbody->velocity() : Vector3(0.0f);
}
}  // namespace

bool PhysicsObstacleProbe::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                   std::uint32_t layerMask, Hit& hit) const {
    if (glm::dot(direction, direction) < 1e-12f || maxDistance <= 0.0f) return false;
    RaycastHit found;
    if (!world_.Raycast(origin, direction, found, maxDistance, layerMask, ownBody_)) return false;
    Fill(found, hit);
    return true;
}

bool PhysicsObstacleProbe::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                      float maxDistance, std::uint32_t layerMask, Hit& hit) const {
    if (glm::dot(direction, direction) < 1e-12f || maxDistance <= 0.0f) return false;
    RaycastHit found;
    if (!world_.SphereCast(origin, radius, direction, found, maxDistance, layerMask, ownBody_)) return false;
    Fill(found, hit);
    return true;
}

}  // namespace sr
