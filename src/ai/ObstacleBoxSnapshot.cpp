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
    rows_.reserve((boxes_.size() + 3) / 4);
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
    rows_.clear();
    std::size_t lanes = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) Append(rows_, lanes, boxes_[i], static_cast<std::uint32_t>(i));
}

void ObstacleBoxSnapshot::Append(Rows& rows, std::size_t& lanes, const Box& box, std::uint32_t index) {
    const std::size_t lane = lanes % 4;
    if (lane == 0) rows.emplace_back();  // a fresh row's lanes stay unused (layer 0) until filled
    Row& row = rows.back();
    row.x[lane] = box.centre.x;
    row.y[lane] = box.centre.y;
    row.z[lane] = box.centre.z;
    row.radius[lane] = box.boundingRadius;
    row.layerBit[lane] = box.layerBit;
    row.index[lane] = index;
    ++lanes;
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

void ObstacleBoxSnapshot::KeepNearest(const Rows& rows, const Vector3& origin, const Vector3& direction,
                                      std::uint32_t layerMask, const Rigidbody* ignore, float grow, float& best,
                                      const Box*& hitBox) const {
    const float corner = grow * 1.7320508f;  // as in HitBox: the same sums, so the same roundings
    const float ox = origin.x, oy = origin.y, oz = origin.z;
    const float dx = direction.x, dy = direction.y, dz = direction.z;
    for (const Row& row : rows) {
        const Lanes tx = row.x - ox, ty = row.y - oy, tz = row.z - oz;
        const Lanes along = tx * dx + ty * dy + tz * dz;
        const Lanes bound = row.radius + corner;
        const Lanes off = (tx * tx + ty * ty + tz * tz) - along * along;
        const auto out = (along + bound < 0.0f) | (along - bound > best) | (off > bound * bound);
        const auto may = ((row.layerBit & layerMask) != 0u) & ~out;
        if ((may[0] | may[1] | may[2] | may[3]) == 0) continue;
        for (int l = 0; l < 4; ++l) {
            if (may[l] != 0) KeepNearer(boxes_[row.index[l]], origin, direction, layerMask, ignore, best, hitBox, grow);
        }
    }
}

bool ObstacleBoxSnapshot::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  std::uint32_t layerMask, const Rigidbody* ignore, float& distance,
                                  const Box*& hitBox) const {
    return Raycast(origin, direction, maxDistance, layerMask, ignore, rows_, distance, hitBox);
}

bool ObstacleBoxSnapshot::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  std::uint32_t layerMask, const Rigidbody* ignore, const Rows& subset,
                                  float& distance, const Box*& hitBox) const {
    float best = maxDistance;
    hitBox = nullptr;
    KeepNearest(subset, origin, direction, layerMask, ignore, 0.0f, best, hitBox);
    if (hitBox == nullptr) return false;
    distance = best;
    return true;
}

bool ObstacleBoxSnapshot::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                     float maxDistance, std::uint32_t layerMask, const Rigidbody* ignore,
                                     const Rows* subset, float& distance, const Box*& hitBox) const {
    float best = maxDistance;
    hitBox = nullptr;
    const float grow = std::max(radius, 0.0f);
    KeepNearest(subset != nullptr ? *subset : rows_, origin, direction, layerMask, ignore, grow, best, hitBox);
    if (hitBox == nullptr) return false;
    distance = best;
    return true;
}

void ObstacleBoxSnapshot::Gather(const Vector3& centre, float radius, const Rigidbody* ignore, Rows& out) const {
    out.clear();
    std::size_t lanes = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const Box& box = boxes_[i];
        if (box.layerBit == 0 || (ignore != nullptr && box.body == ignore)) continue;
        const Vector3 offset = box.centre - centre;
        const float reach = radius + box.boundingRadius;
        if (glm::dot(offset, offset) <= reach * reach) Append(out, lanes, box, static_cast<std::uint32_t>(i));
    }
}

}  // namespace sr
