#include "ai/ObstacleBoxSnapshot.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficSpawner.h"

namespace sr {

void ObstacleBoxSnapshot::AddCar(GameObject& car) {
    for (BoxCollider* box : car.GetComponentsInChildren<BoxCollider>(true)) carColliders_.push_back(box);
    trafficCarsSeen_ = static_cast<std::size_t>(-1);  // rebuild the list at the next refresh
}

void ObstacleBoxSnapshot::CollectTraffic() {
    colliders_ = carColliders_;
    if (traffic != nullptr) {
        for (TrafficCar* car : traffic->cars()) {
            for (BoxCollider* box : car->gameObject().GetComponentsInChildren<BoxCollider>(true))
                colliders_.push_back(box);
        }
    }
    trafficCarsSeen_ = traffic != nullptr ? traffic->cars().size() : 0;
    boxes_.resize(colliders_.size());
}

void ObstacleBoxSnapshot::Refresh() {
    if (trafficCarsSeen_ != (traffic != nullptr ? traffic->cars().size() : 0)) CollectTraffic();
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        const BoxCollider& collider = *colliders_[i];
        const Transform& t = collider.transform();
        Box& box = boxes_[i];
        const bool live = collider.isActiveAndEnabled() && !collider.isTrigger();
        box.layerBit = live ? PhysicsLayers::Mask(collider.gameObject().layer()) : 0u;
        box.centre = t.TransformPoint(collider.center());
        box.inverseRotation = glm::inverse(t.rotation());
        box.halfExtents = 0.5f * collider.size() * glm::abs(t.lossyScale());
        box.boundingRadius = glm::length(box.halfExtents);
        box.body = collider.attachedRigidbody();
    }
}

bool ObstacleBoxSnapshot::HitBox(const Box& box, const Vector3& origin, const Vector3& direction, float best,
                                 float& enter, float grow) {
    // Boxes out of the ray's reach are passed over before any rotation.
    const Vector3 toBox = box.centre - origin;
    const float along = glm::dot(toBox, direction);
    const float bound = box.boundingRadius + grow * 1.7320508f;  // the grown box's corner
    if (along + bound < 0.0f || along - bound > best) return false;
    if (glm::dot(toBox, toBox) - along * along > bound * bound) return false;
    // Slabs in the box's own frame.
    const Vector3 half = box.halfExtents + Vector3(grow);
    const Vector3 o = box.inverseRotation * (-toBox);
    const Vector3 d = box.inverseRotation * direction;
    if (std::fabs(o.x) <= half.x && std::fabs(o.y) <= half.y && std::fabs(o.z) <= half.z) {
        return false;  // the ray starts inside this box
    }
    enter = 0.0f;
    float exit = best;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-9f) {
            if (std::fabs(o[a]) > half[a]) return false;
            continue;
        }
        float t0 = (-half[a] - o[a]) / d[a];
        float t1 = (half[a] - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    return enter < best;
}

void ObstacleBoxSnapshot::KeepNearer(const Box& box, const Vector3& origin, const Vector3& direction,
                                     std::uint32_t layerMask, const Rigidbody* ignore, float& best,
                                     const Box*& hitBox, float grow) {
    if ((box.layerBit & layerMask) == 0 || (ignore != nullptr && box.body == ignore)) return;
    float enter = 0.0f;
    if (!HitBox(box, origin, direction, best, enter, grow)) return;
    best = enter;
    hitBox = &box;
}

bool ObstacleBoxSnapshot::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  std::uint32_t layerMask, const Rigidbody* ignore, float& distance,
                                  const Box*& hitBox) const {
    float best = maxDistance;
    hitBox = nullptr;
    for (const Box& box : boxes_) KeepNearer(box, origin, direction, layerMask, ignore, best, hitBox);
    if (hitBox == nullptr) return false;
    distance = best;
    return true;
}

bool ObstacleBoxSnapshot::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  std::uint32_t layerMask, const Rigidbody* ignore,
                                  const std::vector<std::uint32_t>& subset, float& distance,
                                  const Box*& hitBox) const {
    float best = maxDistance;
    hitBox = nullptr;
    for (const std::uint32_t i : subset) KeepNearer(boxes_[i], origin, direction, layerMask, ignore, best, hitBox);
    if (hitBox == nullptr) return false;
    distance = best;
    return true;
}

bool ObstacleBoxSnapshot::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                     float maxDistance, std::uint32_t layerMask, const Rigidbody* ignore,
                                     const std::vector<std::uint32_t>* subset, float& distance,
                                     const Box*& hitBox) const {
    float best = maxDistance;
    hitBox = nullptr;
    const float grow = std::max(radius, 0.0f);
    if (subset != nullptr) {
        for (const std::uint32_t i : *subset)
            KeepNearer(boxes_[i], origin, direction, layerMask, ignore, best, hitBox, grow);
    } else {
        for (const Box& box : boxes_) KeepNearer(box, origin, direction, layerMask, ignore, best, hitBox, grow);
    }
    if (hitBox == nullptr) return false;
    distance = best;
    return true;
}

void ObstacleBoxSnapshot::Gather(const Vector3& centre, float radius, const Rigidbody* ignore,
                                 std::vector<std::uint32_t>& out) const {
    out.clear();
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const Box& box = boxes_[i];
        if (box.layerBit == 0 || (ignore != nullptr && box.body == ignore)) continue;
        const Vector3 offset = box.centre - centre;
        const float reach = radius + box.boundingRadius;
        if (glm::dot(offset, offset) <= reach * reach) out.push_back(static_cast<std::uint32_t>(i));
    }
}

}  // namespace sr
