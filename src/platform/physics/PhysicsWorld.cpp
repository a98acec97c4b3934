/*
 * Keeps the lists of bodies, colliders and wheels, answers spatial queries, and runs the
 * simulation step on top of Bullet. Registering a component mostly just lists it and marks the
 * structure dirty; the queries and the step call the sync before they touch Bullet's world. A
 * query hands Bullet a callback that filters objects by record and layer, turns the part that was
 * hit back into a collider, and keeps the nearest or all results. The step pushes poses in,
 * updates the wheels, simulates once, pulls poses out and then delivers the contact events.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletMemoryPool.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SheetRayIndex.h"
#include "platform/physics/WheelCollider.h"

namespace sr {

namespace {

constexpr float kFarDistance = 1.0e5f;  ///< queries with an infinite reach stop here (m)

bool ValidLayer(int layer) { return layer >= 0 && layer < PhysicsLayers::kCount; }

// An infinite distance becomes 1e5. A NaN comes through std::min unchanged, and the callers' test
// !(reach > 0.0f) then turns the query down.
float ReachOf(float maxDistance) { return std::min(maxDistance, kFarDistance); }

// Gives a unit vector, (0, 0, 4) becoming (0, 0, 1), or exactly zero for a direction too short to
// divide by. The callers compare with zero and treat such a query as finding nothing.
Vector3 SafeDirection(const Vector3& direction) {
    const float length = glm::length(direction);
    return length > 1e-12f ? direction / length : Vector3(0.0f);
}

/// Which objects a query may see: the mask, never triggers, never the ignored body,
/// never the contact-only half of a collider whose queries meet a shape of their own.
bool QueryMaySee(const btCollisionObject* object, LayerMask mask, const Rigidbody* ignore) {
    const PhysicsObject* record = PhysicsWorldImpl::ObjectOf(object);
    if (record == nullptr || record->removed || !PhysicsWorldImpl::SeenByQueries(object)) return false;
    if ((object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0) return false;
    if (record->kind == PhysicsObject::Kind::Body) {
        if (ignore != nullptr && record->body == ignore) return false;
        // One member on a wanted layer lets the whole body through, because the broadphase knows
        // only the body. With members on layers 8 and 14 and a mask for 14, the body is tested,
        // and a hit on the layer 8 member is refused later by QueryCollider.
        for (const Collider* member : record->members) {
            if (PhysicsLayers::Contains(mask, member->gameObject().layer())) return true;
        }
        return false;
    }
    return record->collider != nullptr && PhysicsLayers::Contains(mask, record->collider->gameObject().layer());
}

/// False when the segment from..to surely meets nothing of a static collider's shape
/// (a wheel's ray beside, not over, the long sheet of a track's walls), so Bullet's
/// walk of its search tree, which would find nothing, is left out.
bool StaticShapeMayMeet(const btCollisionObject& object, const btVector3& from, const btVector3& to) {
    const PhysicsObject* record = PhysicsWorldImpl::ObjectOf(&object);
    if (record == nullptr || record->kind != PhysicsObject::Kind::StaticCollider || record->collider == nullptr)
        return true;
    // The segment is taken into the shape's frame and replaced by the box round its ends: local
    // ends (0, 1, 0) and (0, -1, 2) give the box from (0, -1, 0) to (0, 1, 2). The box is larger
    // than the segment, so a true here promises no hit, while a false must rule one out.
    const btTransform toShape = object.getWorldTransform().inverse();
    const Vector3 a = FromBt(toShape * from), b = FromBt(toShape * to);
    return record->collider->QueryBoxMayMeet(glm::min(a, b), glm::max(a, b));
}

/// The ray against a static collider's query sheet through the sheet's index, which
/// answers as Bullet's ray test does; false when it cannot, and Bullet must.
bool IndexedRaycast(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& callback) {
    const PhysicsObject* record = PhysicsWorldImpl::ObjectOf(&object);
    if (record == nullptr || record->kind != PhysicsObject::Kind::StaticCollider || record->collider == nullptr)
        return false;
    // A true result means the index has dealt with the ray, hit or miss, and the caller must not
    // test the object again. Only a missing index or a refusal by it sends the ray on to Bullet.
    const SheetRayIndex* index = record->collider->QueryRayIndex();
    return index != nullptr && index->Raycast(object, from, to, callback);
}

/// The ends of one ray of a group, in the world.
struct GroupSegment {
    btVector3 from, to;
};

/// Rays in a group whose static shapes are left out together (a car has four wheels);
/// a larger group leaves them out ray by ray.
constexpr std::size_t kMostGroupRays = 8;

/// False when no segment of `segments` can meet the static collider's shape (by the same
/// column test as StaticShapeMayMeet, on the box round them all in the shape's frame),
/// so that no ray of them would test it; true otherwise, and for no segments.
bool StaticShapeMayMeetAny(const btCollisionObject& object, std::span<const GroupSegment> segments) {
    // With no segments there is nothing to judge by, so the object is kept. RaycastGroup relies on
    // this: it passes an empty span when the rays cannot be tested together.
    if (segments.empty()) return true;
    const PhysicsObject* record = PhysicsWorldImpl::ObjectOf(&object);
    if (record == nullptr || record->kind != PhysicsObject::Kind::StaticCollider || record->collider == nullptr)
        return true;
    const btTransform toShape = object.getWorldTransform().inverse();
    Vector3 lo(0.0f), hi(0.0f);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Vector3 a = FromBt(toShape * segments[i].from), b = FromBt(toShape * segments[i].to);
        // The first segment sets the box outright; merging it with the starting zeros would
        // stretch the box to the shape's origin. The joint box can touch a shape that no single
        // ray comes near, and the test made for each ray later catches that case.
        lo = i == 0 ? glm::min(a, b) : glm::min(lo, glm::min(a, b));
        hi = i == 0 ? glm::max(a, b) : glm::max(hi, glm::max(a, b));
    }
    return record->collider->QueryBoxMayMeet(lo, hi);
}

/// The objects of the broadphase in the box [lo, hi] that a ray of `mask` may see, in
/// the broadphase's order, less the static shapes none of `segments` comes near.
void GatherGroupCandidates(PhysicsWorldImpl& impl, const btVector3& lo, const btVector3& hi, LayerMask mask,
                           const Rigidbody* ignore, std::span<const GroupSegment> segments,
                           std::vector<btBroadphaseProxy*>& out) {
    // The list belongs to the caller and is only cleared, so its memory serves again for the next
    // group. It is collected in full first and filtered afterwards; remove_if keeps the order of
    // what stays.
    out.clear();
    struct Collect : btBroadphaseAabbCallback {
        explicit Collect(std::vector<btBroadphaseProxy*>& out) : out(out) {}
        bool process(const btBroadphaseProxy* proxy) override {
            out.push_back(const_cast<btBroadphaseProxy*>(proxy));
            return true;
        }
        std::vector<btBroadphaseProxy*>& out;
    } collect(out);
    impl.broadphase.aabbTest(lo, hi, collect);
    auto unseen = [&](const btBroadphaseProxy* proxy) {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !QueryMaySee(object, mask, ignore) || !StaticShapeMayMeetAny(*object, segments);
    };
    out.erase(std::remove_if(out.begin(), out.end(), unseen), out.end());
}

/// Bullet names the part of a shape it hit: a compound's child index (part -1), or a
/// triangle of a mesh (its sub-part >= 0 and its triangle index).
int PartOf(const btCollisionWorld::LocalShapeInfo* info) { return info != nullptr ? info->m_shapePart : -1; }
// A shape that comes without part information reads as part -1, index 0, the same as the first
// child of a compound.
int IndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info != nullptr ? info->m_triangleIndex : 0; }

/// The collider of a query result, or null when its layer is not in the mask.
Collider* QueryCollider(const PhysicsWorldImpl& impl, const btCollisionObject* object, int part, int childIndex,
                        LayerMask mask) {
    const PhysicsObject* record = PhysicsWorldImpl::ObjectOf(object);
    if (record == nullptr) return nullptr;
    Collider* collider = impl.ColliderOfPart(*record, part, childIndex);
    if (collider == nullptr || !PhysicsLayers::Contains(mask, collider->gameObject().layer())) return nullptr;
    return collider;
}

// Keeps the nearest hit whose collider is in the mask. Bullet cuts the ray at the fraction
// addSingleResult returns, so an accepted hit shortens the search, while a refused one returns the
// old fraction and leaves the ray free to find what lies behind it.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    ClosestRay(const PhysicsWorldImpl& impl, LayerMask mask, const Rigidbody* ignore)
        : impl(impl), mask(mask), ignore(ignore) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryMaySee(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // A ray that starts inside a shape reports it at once: that is not a hit.
        if (result.m_hitFraction <= 0.0f) return m_closestHitFraction;
        Collider* hitCollider = QueryCollider(impl, result.m_collisionObject, PartOf(result.m_localShapeInfo),
                                              IndexOf(result.m_localShapeInfo), mask);
        if (hitCollider == nullptr) return m_closestHitFraction;
        // This fraction must be lowered here, since Bullet reads it to skip whatever lies farther
        // away. After a hit at 0.4, a shape whose hit would be at 0.7 is no longer reported.
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        collider = hitCollider;
        // Bullet may hand over the normal in the object's own frame; only the rotation is applied
        // then, as a direction has no position.
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
    const PhysicsWorldImpl& impl;
    LayerMask mask;
    const Rigidbody* ignore;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

/// The closest hit a ray's callback found, as a RaycastHit; false when it found none.
bool FillClosest(const ClosestRay& callback, const Vector3& origin, const Vector3& unit, float reach,
                 RaycastHit& hit) {
    if (callback.collider == nullptr) return false;
    // The fraction runs from 0 to 1 along the segment, so 0.25 of a reach of 20 is a distance of
    // 5. That holds only if `reach` is the same value the segment's end was built from.
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = origin + unit * hit.distance;
    // A zero normal is passed on as it is, because normalizing it would divide by zero.
    hit.normal = FromBt(callback.normal.fuzzyZero() ? callback.normal : callback.normal.normalized());
    hit.collider = callback.collider;
    hit.rigidbody = callback.collider->attachedRigidbody();
    return true;
}

// Gathers hits into the caller's span without ever lowering the closest fraction: it stays at its
// starting 1, so Bullet goes on to the ray's end and reports far shapes too. The entries are
// unsorted and have no point yet; RaycastAll adds both once the ray is done.
struct AllRays : btCollisionWorld::RayResultCallback {
    AllRays(const PhysicsWorldImpl& impl, LayerMask mask, std::span<RaycastHit> hits, float reach)
        : impl(impl), mask(mask), hits(hits), reach(reach) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryMaySee(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, nullptr);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        if (result.m_hitFraction <= 0.0f) return m_closestHitFraction;
        Collider* hitCollider = QueryCollider(impl, result.m_collisionObject, PartOf(result.m_localShapeInfo),
                                              IndexOf(result.m_localShapeInfo), mask);
        if (hitCollider == nullptr) return m_closestHitFraction;
        const float distance = result.m_hitFraction * reach;
        const btVector3 n = normalInWorldSpace
                                ? result.m_hitNormalLocal
                                : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        RaycastHit hit;
        hit.distance = distance;
        hit.normal = FromBt(n.fuzzyZero() ? n : n.normalized());
        hit.collider = hitCollider;
        hit.rigidbody = hitCollider->attachedRigidbody();
        // One entry per collider: the nearest; when full, drop the farthest.
        for (int i = 0; i < count; ++i) {
            if (hits[static_cast<std::size_t>(i)].collider == hitCollider) {
                // A mesh or a compound can report the same collider several times, in no
                // particular order of distance, so a later but nearer hit replaces the entry.
                if (distance < hits[static_cast<std::size_t>(i)].distance) hits[static_cast<std::size_t>(i)] = hit;
                return m_closestHitFraction;
            }
        }
        if (count < static_cast<int>(hits.size())) {
            hits[static_cast<std::size_t>(count++)] = hit;
        } else if (count > 0) {
            // With room for three and entries at 3, 7 and 9, a hit at 5 takes the place of the 9,
            // and a hit at 12 is dropped. The span thus ends up with the nearest colliders,
            // whatever order Bullet finds them in.
            auto farthest = std::max_element(hits.begin(), hits.begin() + count,
                                             [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
            if (farthest->distance > distance) *farthest = hit;
        }
        return m_closestHitFraction;
    }
    const PhysicsWorldImpl& impl;
    LayerMask mask;
    std::span<RaycastHit> hits;
    float reach;
    int count = 0;
};

// The counterpart of ClosestRay for a moving sphere. It also keeps the touching point, because
// that point lies on the surface hit and cannot be worked out from the sphere's path alone.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    ClosestSweep(const PhysicsWorldImpl& impl, LayerMask mask, const Rigidbody* ignore)
        : impl(impl), mask(mask), ignore(ignore) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryMaySee(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        // Shapes the sphere already overlaps at the start are not hits.
        if (result.m_hitFraction <= 1e-6f) return m_closestHitFraction;
        Collider* hitCollider = QueryCollider(impl, result.m_hitCollisionObject, PartOf(result.m_localShapeInfo),
                                              IndexOf(result.m_localShapeInfo), mask);
        if (hitCollider == nullptr) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        collider = hitCollider;
        point = result.m_hitPointLocal;
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
    const PhysicsWorldImpl& impl;
    LayerMask mask;
    const Rigidbody* ignore;
    Collider* collider = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

// Collects the colliders that touch a probe shape, each one once. The `any` flag is separate from
// the count so that a yes-or-no check can pass an empty span and still learn that something was
// met.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const PhysicsWorldImpl& impl, const btCollisionObject& probe, LayerMask mask,
                     std::span<Collider*> results)
        : impl(impl), probe(probe), mask(mask), results(results) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryMaySee(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, nullptr);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int part0, int index0,
                             const btCollisionObjectWrapper* wrap1, int part1, int index1) override {
        // Bullet also reports points where the shapes are merely close; a positive distance is a
        // gap and not an overlap. Exact touching, at distance 0, counts.
        if (point.getDistance() > 0.0f) return 0.0f;
        // Bullet may pass the pair in either order, so the probe is recognized by its address; the
        // part and index must then be taken from the same side as the other object.
        const bool probeIsFirst = wrap0->getCollisionObject() == &probe;
        const btCollisionObject* other = probeIsFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        Collider* hitCollider =
            QueryCollider(impl, other, probeIsFirst ? part1 : part0, probeIsFirst ? index1 : index0, mask);
        if (hitCollider == nullptr) return 0.0f;
        any = true;
        for (int i = 0; i < count; ++i) {
            if (results[static_cast<std::size_t>(i)] == hitCollider) return 0.0f;
        }
        // Once the span is full, further colliders are left out and the count stays at its size,
        // so a full span can mean there were more.
        if (count < static_cast<int>(results.size())) results[static_cast<std::size_t>(count++)] = hitCollider;
        return 0.0f;
    }
    const PhysicsWorldImpl& impl;
    const btCollisionObject& probe;
    LayerMask mask;
    std::span<Collider*> results;
    int count = 0;
    bool any = false;
};

}  // namespace

// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      // Bullet's memory comes from the reused blocks (installed at start; this keeps it linked in).
      impl_((BulletMemoryPool::Install(), BulletMemoryPool::Reserve(),
             std::make_unique<PhysicsWorldImpl>(*this))) {
    // Gravity goes in before any body can enter the world, because Bullet gives a dynamic body the
    // world's gravity as it is added.
    impl_->world.setGravity(ToBt(gravity_));
    engine_.AddSystem(*this);
    FindExistingComponents();
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveSystem(*this);
    PhysicsWorldImpl& impl = *impl_;
    for (Rigidbody* body : impl.bodies) {
        // The velocities live in Bullet's body while it exists. They are copied back to the
        // component, which may outlive this world, before its record goes.
        if (body->object_ != nullptr && body->object_->rigidBody() != nullptr) {
            body->velocity_ = FromBt(body->object_->rigidBody()->getLinearVelocity());
            body->angularVelocity_ = FromBt(body->object_->rigidBody()->getAngularVelocity());
        }
        body->world_ = nullptr;
        body->object_ = nullptr;
        body->wheelCount_ = 0;
    }
    for (Collider* collider : impl.colliders) {
        collider->world_ = nullptr;
        collider->object_ = nullptr;
        collider->attachedBody_ = nullptr;
        collider->childIndex_ = -1;
    }
    for (WheelCollider* wheel : impl.wheels) {
        wheel->world_ = nullptr;
        wheel->body_ = nullptr;
    }
    // Bullet's world holds plain pointers to these objects, so each one is taken out of it before
    // clear() frees them. The components were cut loose above and no longer point at the records.
    for (auto& object : impl.objects) impl.RemoveFromWorld(*object);
    impl.objects.clear();
}

PhysicsWorld* PhysicsWorld::Find(const Engine& engine) { return engine.FindSystem<PhysicsWorld>(); }

void PhysicsWorld::FindExistingComponents() {
    Scene* scenes[] = {&engine_.scenes().persistentScene(), &engine_.scenes().activeScene()};
    for (Scene* scene : scenes) {
        // Register ignores a component that is already in this world, so one met a second time is
        // not listed twice.
        for (Rigidbody* body : scene->FindObjectsOfType<Rigidbody>()) Register(*body);
        for (Collider* collider : scene->FindObjectsOfType<Collider>()) Register(*collider);
        for (WheelCollider* wheel : scene->FindObjectsOfType<WheelCollider>()) Register(*wheel);
    }
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    gravity_ = gravity;
    impl_->world.setGravity(ToBt(gravity));
    // Bullet's own setGravity reaches only bodies that are awake, so the settings are applied
    // again to each body that has an object.
    for (Rigidbody* body : impl_->bodies) {
        if (body->object_ != nullptr) impl_->ApplyBodySettings(*body);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::Errorf("IgnoreLayerCollision: layer {} or {} is outside 0..31", layerA, layerB);
        return;
    }
    auto& matrix = impl_->matrix;
    // The two rows always change together, which keeps the matrix symmetric: ignoring 10 and 11
    // clears bit 11 in row 10 and bit 10 in row 11. That is why reading one row is enough here. A
    // call that changes nothing returns before the costly re-entry below.
    const bool ignoredNow = GetIgnoreLayerCollision(layerA, layerB);
    if (ignoredNow == ignore) return;
    if (ignore) {
        matrix[static_cast<std::size_t>(layerA)] &= ~PhysicsLayers::Mask(layerB);
        matrix[static_cast<std::size_t>(layerB)] &= ~PhysicsLayers::Mask(layerA);
    } else {
        matrix[static_cast<std::size_t>(layerA)] |= PhysicsLayers::Mask(layerB);
        matrix[static_cast<std::size_t>(layerB)] |= PhysicsLayers::Mask(layerA);
    }
    // Pairs already formed keep their state in the broadphase: enter again so the new rule applies.
    for (auto& object : impl_->objects) {
        // The layer compared is the one the broadphase entry was made with, since that entry is
        // what holds the old rule.
        if (!object->inWorld || (object->layer != layerA && object->layer != layerB)) continue;
        impl_->RemoveFromWorld(*object);
        impl_->AddToWorld(*object);
    }
}

// A layer outside 0..31 counts as ignored with every other, in line with CollisionMask, which
// gives it an empty mask.
bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return true;
    return (impl_->matrix[static_cast<std::size_t>(layerA)] & PhysicsLayers::Mask(layerB)) == 0;
}

LayerMask PhysicsWorld::CollisionMask(int layer) const {
    return ValidLayer(layer) ? impl_->matrix[static_cast<std::size_t>(layer)] : LayerMask{0};
}

// --- queries ---------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask layerMask) {
    return Raycast(origin, direction, hit, maxDistance, layerMask, nullptr);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask layerMask, const Rigidbody* ignore) {
    // The hit is cleared before any check, so a refused or missed query never leaves the caller
    // with an old result.
    hit = RaycastHit{};
    const Vector3 unit = SafeDirection(direction);
    const float reach = ReachOf(maxDistance);
    // Written as !(reach > 0.0f) so that NaN is refused together with zero and negative distances.
    // The sync comes after this check, so a query that cannot hit costs nothing more.
    if (unit == Vector3(0.0f) || !(reach > 0.0f)) return false;
    SyncIfNeeded();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * reach);
    ClosestRay callback(*impl_, layerMask, ignore);
    impl_->world.rayTest(from, to, callback);
    return FillClosest(callback, origin, unit, reach, hit);
}

// Gives each ray the result Raycast would, but asks the broadphase once for a box round all the
// rays and tries each ray against that short list. Results go to the hit with the same index; if
// the spans differ in length, only the shorter count is handled and further hits stay untouched.
void PhysicsWorld::RaycastGroup(std::span<const GroupRay> rays, std::span<RaycastHit> hits,
                                const Rigidbody* ignore) {
    const std::size_t count = std::min(rays.size(), hits.size());
    if (count == 0) return;
    SyncIfNeeded();
    // Each ray's ends as the world's ray test takes them; a ray without length tests nothing.
    std::array<GroupSegment, kMostGroupRays> segments;
    std::size_t segmentCount = 0;
    // Only for a small group of rays that are all numbers: the box round them must hold each.
    bool testTogether = count <= kMostGroupRays;
    // The box starts inside out so that the first ray sets it: with x from 1e5 to -1e5, a ray from
    // x = 2 to x = 5 leaves it at 2 to 5.
    btVector3 lo(kFarDistance, kFarDistance, kFarDistance), hi = -lo;
    for (std::size_t i = 0; i < count; ++i) {
        const GroupRay& ray = rays[i];
        const Vector3 unit = SafeDirection(ray.direction);
        const float reach = ReachOf(ray.maxDistance);
        const Vector3 end = ray.origin + unit * reach;
        // The box around every ray, and the objects the broadphase has near it.
        lo.setMin(ToBt(glm::min(ray.origin, end)));
        hi.setMax(ToBt(glm::max(ray.origin, end)));
        // Groups of more than eight rays always leave here, before anything is written, and so
        // never run past the end of `segments`. The box above has to grow first, as those rays
        // still use it to find their candidates.
        if (unit == Vector3(0.0f) || !(reach > 0.0f) || !testTogether) continue;
        testTogether = std::isfinite(ray.origin.x) && std::isfinite(ray.origin.y) && std::isfinite(ray.origin.z) &&
                    std::isfinite(end.x) && std::isfinite(end.y) && std::isfinite(end.z);
        segments[segmentCount++] = {ToBt(ray.origin), ToBt(end)};
    }
    // The static shapes are left out for every ray at once when none of them comes near:
    // each ray would leave them out on its own (see StaticShapeMayMeet).
    const std::span<const GroupSegment> together(segments.data(), testTogether ? segmentCount : 0);
    std::vector<btBroadphaseProxy*>& nearby = impl_->nearbyProxies;
    LayerMask gathered = 0;
    bool anyGathered = false;

    for (std::size_t i = 0; i < count; ++i) {
        const GroupRay& ray = rays[i];
        RaycastHit& hit = hits[i];
        hit = RaycastHit{};
        const Vector3 unit = SafeDirection(ray.direction);
        const float reach = ReachOf(ray.maxDistance);
        if (unit == Vector3(0.0f) || !(reach > 0.0f)) continue;
        // The objects near the group that a ray of this mask may see, gathered again only
        // when a ray's mask differs from the one before (the wheels of a car share theirs).
        if (!anyGathered || ray.layerMask != gathered) {
            GatherGroupCandidates(*impl_, lo, hi, ray.layerMask, ignore, together, nearby);
            gathered = ray.layerMask;
            anyGathered = true;
        }
        const btVector3 from = ToBt(ray.origin);
        const btVector3 to = ToBt(ray.origin + unit * reach);
        // The same slab test the broadphase's own ray walk makes, then each object as
        // the world's ray test meets it.
        const btVector3 along = (to - from).normalized();
        // A zero component gets a huge number in place of a division by zero, which keeps the slab
        // test's arithmetic finite for a ray along an axis.
        const btVector3 inverse(along.x() == 0.0f ? BT_LARGE_FLOAT : 1.0f / along.x(),
                                along.y() == 0.0f ? BT_LARGE_FLOAT : 1.0f / along.y(),
                                along.z() == 0.0f ? BT_LARGE_FLOAT : 1.0f / along.z());
        const unsigned signs[3] = {inverse.x() < 0.0f, inverse.y() < 0.0f, inverse.z() < 0.0f};
        // The direction has length 1, so this is the ray's length in world units, 5 for a ray of
        // 5, and the slab test's range runs from 0 to it. The whole ray is tested, even after a
        // nearer hit was found.
        const btScalar lambdaMax = along.dot(to - from);
        const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
        ClosestRay callback(*impl_, ray.layerMask, ignore);
        for (btBroadphaseProxy* proxy : nearby) {
            if (callback.m_closestHitFraction == 0.0f) break;
            const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
            btScalar enter = 1.0f;
            if (!btRayAabb2(from, inverse, signs, bounds, enter, 0.0f, lambdaMax)) continue;
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // A sheet with a ray index answers a ray that meets nothing of it as quickly as
            // the column test would; the others are spared their tree walk by that test.
            if (IndexedRaycast(*object, from, to, callback)) continue;
            if (!StaticShapeMayMeet(*object, from, to)) continue;
            btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                            object->getWorldTransform(), callback);
        }
        FillClosest(callback, ray.origin, unit, reach, hit);
    }
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> hits,
                             float maxDistance, LayerMask layerMask) {
    const Vector3 unit = SafeDirection(direction);
    const float reach = ReachOf(maxDistance);
    // Room for at least one hit is required, since with an empty span there would be nothing to
    // report.
    if (unit == Vector3(0.0f) || !(reach > 0.0f) || hits.empty()) return 0;
    SyncIfNeeded();
    AllRays callback(*impl_, layerMask, hits, reach);
    impl_->world.rayTest(ToBt(origin), ToBt(origin + unit * reach), callback);
    // Only the first `count` entries belong to this query; the rest of the caller's span is
    // neither sorted nor cleared.
    std::sort(hits.begin(), hits.begin() + callback.count,
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    for (int i = 0; i < callback.count; ++i) {
        RaycastHit& h = hits[static_cast<std::size_t>(i)];
        h.point = origin + unit * h.distance;
    }
    return callback.count;
}

// Sweeps a sphere and reports the first collider it runs into. The distance is how far the centre
// travels, not how far away the touching point is: with radius 0.5 and a wall 10 ahead, it comes
// out at about 9.5.
bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, LayerMask layerMask, const Rigidbody* ignore) {
    hit = RaycastHit{};
    const Vector3 unit = SafeDirection(direction);
    const float reach = ReachOf(maxDistance);
    if (unit == Vector3(0.0f) || !(reach > 0.0f) || !(radius > 0.0f)) return false;
    SyncIfNeeded();
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * reach));
    ClosestSweep callback(*impl_, layerMask, ignore);
    // The shape lives on the stack and is never added to the world, which is enough because the
    // sweep is finished when this call returns.
    impl_->world.convexSweepTest(&sphere, from, to, callback, 0.0f);
    if (callback.collider == nullptr) return false;
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = FromBt(callback.point);
    hit.normal = FromBt(callback.normal.fuzzyZero() ? callback.normal : callback.normal.normalized());
    hit.collider = callback.collider;
    hit.rigidbody = callback.collider->attachedRigidbody();
    return true;
}

// Tests a temporary object that never enters the world, so no other query can meet it. The
// collector gets no room for results and only its `any` flag is read.
bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, LayerMask layerMask) {
    if (!(radius > 0.0f)) return false;
    SyncIfNeeded();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector callback(*impl_, probe, layerMask, {});
    impl_->world.contactTest(&probe, callback);
    return callback.any;
}

bool PhysicsWorld::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                            LayerMask layerMask) {
    SyncIfNeeded();
    // Half sizes below 0.001, zero and negative ones included, are raised to it so that the box
    // keeps some thickness: (0, 1, 2) becomes (0.001, 1, 2).
    btBoxShape box(ToBt(glm::max(halfExtents, Vector3(1e-3f))));
    box.setMargin(0.0f);
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(ToBt(center, rotation));
    OverlapCollector callback(*impl_, probe, layerMask, {});
    impl_->world.contactTest(&probe, callback);
    return callback.any;
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                                LayerMask layerMask) {
    if (!(radius > 0.0f) || results.empty()) return 0;
    SyncIfNeeded();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector callback(*impl_, probe, layerMask, results);
    impl_->world.contactTest(&probe, callback);
    // Bullet finds them in tree order; report them in registration order instead.
    auto order = [this](const Collider* c) {
        auto it = std::find(impl_->colliders.begin(), impl_->colliders.end(), c);
        return it - impl_->colliders.begin();
    };
    // Sorting gives the same order on each run for the same set of colliders. When more overlap
    // than fit, though, the tree order has already decided which of them are kept. Each comparison
    // searches the collider list twice, so the cost grows with the number of registered colliders
    // as well as with the results.
    std::sort(results.begin(), results.begin() + callback.count,
              [&](const Collider* a, const Collider* b) { return order(a) < order(b); });
    return callback.count;
}

// --- stepping ----------------------------------------------------------------

void PhysicsWorld::SyncStructureNow() { impl_->SyncStructure(); }

void PhysicsWorld::OnPhysicsStep(Engine&, float dt) { Step(dt); }

void PhysicsWorld::Step(float dt) {
    // A zero, negative or NaN step does nothing at all: no events are delivered and the statistics
    // keep their last values.
    if (!(dt > 0.0f)) return;
    PhysicsWorldImpl& impl = *impl_;
    SyncIfNeeded();
    // The order matters: Bullet must have the current poses before the wheels are worked out, and
    // the wheels must be done before the solver runs.
    impl.PushTransforms(dt);
    impl.UpdateWheels(dt);
    // With zero substeps Bullet makes exactly one step of length dt, instead of saving up time and
    // cutting it into steps of its own fixed size.
    impl.world.stepSimulation(dt, 0);
    // Poses are written back before the events go out, so a collision callback sees the objects
    // where this step left them.
    impl.PullTransforms();
    impl.CollectContacts();
    impl.DeliverEvents();

    stats_ = PhysicsStepStats{};
    for (const auto& object : impl.objects) {
        if (object->kind == PhysicsObject::Kind::Body) {
            ++stats_.bodies;
        } else {
            ++stats_.staticColliders;
        }
    }
    stats_.wheels = static_cast<int>(impl.wheels.size());
    stats_.contactPairs = static_cast<int>(impl.previousPairs.size());
}

// --- registration ------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
    // Registering again changes nothing. The collider is only listed and marked here; its place in
    // the list is the order in which OverlapSphere reports.
    if (collider.world_ == this) return;
    collider.world_ = this;
    collider.shapeDirty_ = true;
    impl_->colliders.push_back(&collider);
    structureDirty_ = true;
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.world_ != this) return;
    // The collider is detached while it is still listed and still points to this world. std::erase
    // keeps the order of the others, so their registration order survives.
    impl_->DetachCollider(collider);
    std::erase(impl_->colliders, &collider);
    collider.world_ = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.world_ == this) return;
    body.world_ = this;
    body.massPropertiesDirty_ = true;
    impl_->bodies.push_back(&body);
    // Unlike a collider, a body gets its object at once instead of waiting for the next sync.
    impl_->EnsureBodyObject(body);
    structureDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    if (body.world_ != this) return;
    PhysicsWorldImpl& impl = *impl_;
    PhysicsObject* object = body.object_;
    if (object != nullptr) {
        // The velocities must be read before DestroyObject below. The component keeps them, so a
        // body that is taken out still has the motion it had.
        if (btRigidBody* rb = object->rigidBody()) {
            body.velocity_ = FromBt(rb->getLinearVelocity());
            body.angularVelocity_ = FromBt(rb->getAngularVelocity());
        }
        // Its colliders fall back to static ones (or join a body above) at the next sync.
        for (Collider* member : object->members) {
            member->attachedBody_ = nullptr;
            member->childIndex_ = -1;
        }
        object->members.clear();
        for (WheelCollider* wheel : object->wheels) wheel->body_ = nullptr;
        object->wheels.clear();
        // Triggers have records of their own and are not among the body's members, so the ones
        // riding on this body are found by going through all the records.
        for (auto& other : impl.objects) {
            if (other->kind == PhysicsObject::Kind::Trigger && other->body == &body) other->body = nullptr;
        }
        // The loop over the members missed colliders that are attached to the body without being
        // part of its shape; none may keep a pointer to a body that is leaving.
        for (Collider* collider : impl.colliders) {
            if (collider->attachedBody_ == &body) collider->attachedBody_ = nullptr;
        }
        body.object_ = nullptr;
        // Destroyed last: by now the members, wheels, triggers and the body itself have let go of
        // the record.
        impl.DestroyObject(object);
    }
    std::erase(impl.bodies, &body);
    body.world_ = nullptr;
    body.wheelCount_ = 0;
    structureDirty_ = true;
}

void PhysicsWorld::Register(WheelCollider& wheel) {
    if (wheel.world_ == this) return;
    wheel.world_ = this;
    impl_->wheels.push_back(&wheel);
    structureDirty_ = true;
}

void PhysicsWorld::Unregister(WheelCollider& wheel) {
    if (wheel.world_ != this) return;
    // A wheel that no sync has given a body yet is in no body's list, so there is nothing to take
    // out. Otherwise the body's wheel count is set again from the list, which keeps the two equal.
    if (wheel.body_ != nullptr && wheel.body_->object_ != nullptr) {
        std::erase(wheel.body_->object_->wheels, &wheel);
        wheel.body_->wheelCount_ = static_cast<int>(wheel.body_->object_->wheels.size());
    }
    wheel.body_ = nullptr;
    // Cleared because no step updates this wheel any more, and it would go on reporting the ground
    // it last stood on.
    wheel.grounded_ = false;
    std::erase(impl_->wheels, &wheel);
    wheel.world_ = nullptr;
    structureDirty_ = true;
}

}  // namespace sr
