/*
 * Answers the path controller's casts by splitting the layer mask among up to three sources: the
 * box snapshot, the barrier tracer and, for whatever layers remain, the physics world. Each source
 * is asked only as far as the nearest hit so far, so a later answer replaces an earlier one only
 * by lying within that reach. Focusing on a sphere notes the boxes near it, and casts that stay
 * inside test those alone. The probe's own body is left out of the world casts and the box
 * queries.
 */
#include "ai/PhysicsObstacleProbe.h"

#include <array>
#include <glm/geometric.hpp>

#include "ai/ObstacleBoxSnapshot.h"
#include "ai/RoadBarrierTracer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

namespace {
void Fill(const RaycastHit& from, IObstacleProbe::Hit& hit) {
    hit.point = from.point;
    hit.distance = from.distance;
    hit.hasBody = from.rigidbody != nullptr;
    hit.body = from.rigidbody;
    // The stored velocity stays zero: with a body set, the hit asks that body instead, and a
    // static collider does not move.
    hit.bodyVelocity = Vector3(0.0f);
}
}  // namespace

bool PhysicsObstacleProbe::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                   std::uint32_t layerMask, Hit& hit) const {
    // Normalising a direction of nearly no length would divide by almost zero, so anything shorter
    // than about 1e-6 hits nothing.
    if (glm::dot(direction, direction) < 1e-12f || maxDistance <= 0.0f) return false;
    using L = PhysicsLayers;
    constexpr LayerMask kBarriers = L::Mask(L::kBarriers);
    constexpr LayerMask kBoxLayers = ObstacleBoxSnapshot::kLayers;
    // A layer is taken from the world's mask only when its own source is present; without a
    // snapshot or tracer the world answers for it.
    const LayerMask traced = (barriers_ != nullptr ? kBarriers : 0u) | (boxes_ != nullptr ? kBoxLayers : 0u);
    const LayerMask inWorldMask = layerMask & ~traced;
    const Vector3 unit = glm::normalize(direction);
    float reach = maxDistance;
    bool found = false;

    if (inWorldMask != 0) {
        RaycastHit worldHit;
        if (world_.Raycast(origin, unit, worldHit, reach, inWorldMask, ownBody_)) {
            Fill(worldHit, hit);
            reach = worldHit.distance;
            found = true;
        }
    }
    if (boxes_ != nullptr && (layerMask & kBoxLayers) != 0) {
        float distance = 0.0f;
        const ObstacleBoxSnapshot::Box* box = nullptr;
        // Taken from the shortened reach, so a world hit close by can bring a long ray wholly
        // inside the focus sphere.
        const Vector3 end = origin + unit * reach;
        // A sphere is convex, so a ray with both ends inside stays inside. With a focus radius of
        // 50 m, a 40 m ray from the centre uses the near boxes, while a 60 m one tests them all. A
        // negative radius means no focus.
        const bool focused = focusRadius_ >= 0.0f && glm::dot(origin - focusCentre_, origin - focusCentre_) <=
                                                         focusRadius_ * focusRadius_ &&
                             glm::dot(end - focusCentre_, end - focusCentre_) <= focusRadius_ * focusRadius_;
        const bool hitBox =
            focused ? boxes_->Raycast(origin, unit, reach, layerMask & kBoxLayers, ownBody_, NearRows(), distance, box)
                    : boxes_->Raycast(origin, unit, reach, layerMask & kBoxLayers, ownBody_, distance, box);
        if (hitBox) {
            hit.point = origin + unit * distance;
            hit.distance = distance;
            hit.hasBody = box->body != nullptr;
            hit.body = box->body;
            hit.bodyVelocity = Vector3(0.0f);
            reach = distance;
            found = true;
        }
    }
    if (barriers_ != nullptr && (layerMask & kBarriers) != 0) {
        float distance = 0.0f;
        Vector3 point;
        if (barriers_->Trace(origin, unit, reach, roadHint_, distance, point)) {
            hit.point = point;
            hit.distance = distance;
            hit.hasBody = false;
            hit.body = nullptr;
            hit.bodyVelocity = Vector3(0.0f);
            found = true;
        }
    }
    return found;
}

// Notes the boxes near a point, the probe's own excluded, and packs them into rows for the casts
// that follow. Without a snapshot there is nothing to narrow down.
void PhysicsObstacleProbe::Focus(const Vector3& centre, float radius) {
    if (boxes_ == nullptr) return;
    // Room for every box once, so later steps never allocate.
    if (nearBoxes_.capacity() < boxes_->boxes().size()) nearBoxes_.reserve(boxes_->boxes().size());
    if (nearRows_.capacity() < boxes_->rows().size()) nearRows_.reserve(boxes_->rows().size());
    boxes_->Gather(centre, radius, ownBody_, nearBoxes_);
    boxes_->RowsOf(nearBoxes_, nearRows_);
    // Marks which refresh the rows were copied from, so that a later cast can tell when their
    // poses are out of date.
    nearRowsRefresh_ = boxes_->refreshCount();
    focusCentre_ = centre;
    focusRadius_ = radius;
}

// After a refresh the rows are packed again from the same noted indices, giving current poses
// without another search. Which boxes are noted changes only with the next focus.
const ObstacleBoxSnapshot::Rows& PhysicsObstacleProbe::NearRows() const {
    if (nearRowsRefresh_ != boxes_->refreshCount()) {
        boxes_->RowsOf(nearBoxes_, nearRows_);
        nearRowsRefresh_ = boxes_->refreshCount();
    }
    return nearRows_;
}

bool PhysicsObstacleProbe::AnyWithin(const Vector3& centre, float radius, std::uint32_t layerMask) const {
    // The snapshot may answer alone only if every layer asked for is its own; a single other layer
    // sends the whole question to the world.
    if (boxes_ != nullptr && (layerMask & ~ObstacleBoxSnapshot::kLayers) == 0) {
        for (const ObstacleBoxSnapshot::Box& box : boxes_->boxes()) {
            if ((box.layerBit & layerMask) == 0 || box.body == ownBody_) continue;
            const Vector3 offset = box.centre - centre;
            // Measured to the bounding sphere, so a long box can count as near although its faces
            // lie further off.
            const float reach = radius + box.boundingRadius;
            if (glm::dot(offset, offset) <= reach * reach) return true;
        }
        return false;
    }
    std::array<Collider*, 16> found{};
    const int count = world_.OverlapSphere(centre, radius, found, layerMask);
    for (int i = 0; i < count; ++i) {
        // The car's own colliders overlap a sphere around itself, so they must not count as
        // something nearby.
        if (found[static_cast<std::size_t>(i)]->attachedRigidbody() != ownBody_) return true;
    }
    return false;
}

bool PhysicsObstacleProbe::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                      float maxDistance, std::uint32_t layerMask, Hit& hit) const {
    if (glm::dot(direction, direction) < 1e-12f || maxDistance <= 0.0f) return false;
    constexpr LayerMask kBoxLayers = ObstacleBoxSnapshot::kLayers;
    const LayerMask boxMask = boxes_ != nullptr ? layerMask & kBoxLayers : 0u;
    // Unlike the ray cast, a sweep leaves the barrier layer to the physics world.
    const LayerMask inWorldMask = layerMask & ~boxMask;
    const Vector3 unit = glm::normalize(direction);
    float reach = maxDistance;
    bool found = false;
    if (inWorldMask != 0) {
        RaycastHit worldHit;
        if (world_.SphereCast(origin, radius, unit, worldHit, reach, inWorldMask, ownBody_)) {
            Fill(worldHit, hit);
            reach = worldHit.distance;
            found = true;
        }
    }
    if (boxMask != 0) {
        // The boxes a sweep that stays inside the focus sphere can meet are among those noted there.
        const Vector3 end = origin + unit * reach;
        // The whole sphere has to stay inside the focus, not just its centre: with a focus radius
        // of 50 m and a sphere of 1 m, both ends of the centre's path must lie within 49 m.
        const float inside = focusRadius_ - radius;
        const bool focused = focusRadius_ >= 0.0f && inside > 0.0f &&
                             glm::dot(origin - focusCentre_, origin - focusCentre_) <= inside * inside &&
                             glm::dot(end - focusCentre_, end - focusCentre_) <= inside * inside;
        float distance = 0.0f;
        const ObstacleBoxSnapshot::Box* box = nullptr;
        // A null subset makes the snapshot test every box.
        if (boxes_->SphereCast(origin, radius, unit, reach, boxMask, ownBody_, focused ? &NearRows() : nullptr,
                               distance, box)) {
            hit.point = origin + unit * (distance + radius);  // the front of the sphere as it meets the box
            // The distance is the centre's travel, as for a world hit's reach, while the point
            // above lies one radius further on: a centre stopped at 9 m with a radius of 1 m gives
            // a point at 10 m.
            hit.distance = distance;
            hit.hasBody = box->body != nullptr;
            hit.body = box->body;
            hit.bodyVelocity = Vector3(0.0f);
            found = true;
        }
    }
    return found;
}

}  // namespace sr
