// Body and shape sync of the physics world: Bullet objects built and kept
// in step with the game's colliders and rigid bodies, and the poses pushed
// in before a step and pulled out after it.

#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace sr {

namespace {

/// Pose of the shape of `collider` relative to the pose of `body`'s object.
btTransform ColliderPoseInBody(const Collider& collider, const Transform& bodyTransform) {
    // Only the body's position and rotation are taken out, not its scale, so the offset stays in
    // world units. That fits shapes that already have their scale built in.
    const Transform& t = collider.transform();
    const Quaternion bodyRotation = bodyTransform.rotation();
    const Quaternion inverse = glm::inverse(bodyRotation);
    const Vector3 worldCenter = t.TransformPoint(collider.center());
    const Vector3 position = inverse * (worldCenter - bodyTransform.position());
    const Quaternion rotation = glm::normalize(inverse * t.rotation());
    return ToBt(position, rotation);
}

/// Puts a body somewhere without motion in between (Bullet would give a
/// kinematic body the velocity of the jump).
void Teleport(btRigidBody& rigid, const btTransform& pose) {
    // For a kinematic body this call keeps the old pose as the interpolation pose, and Bullet
    // derives velocity from the difference between the two. The interpolation pose must therefore
    // be overwritten after it, not before.
    rigid.setCenterOfMassTransform(pose);
    rigid.setInterpolationWorldTransform(pose);
    // The forced wake-up makes a sleeping body respond at its new place; DISABLE_DEACTIVATION
    // survives it.
    rigid.activate(true);
}

/// Fast bodies (a car at 300 km/h moves 1.7 m a step) are swept against what
/// they could pass through, such as a barrier's single sheet of triangles.
void EnableSweptMotion(btRigidBody& rigid, const btCollisionShape& shape) {
    // The limits follow the thinnest side of the shape's box. With half extents (0.9, 0.6, 2.2)
    // both values become 0.3, so a step that moves the body more than 0.3 m is swept with a sphere
    // of that radius, which fits inside the box.
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = 0.5f * (hi - lo);
    const float thinnest = std::min({half.x(), half.y(), half.z()});
    if (thinnest <= 0.0f) return;
    rigid.setCcdMotionThreshold(0.5f * thinnest);
    rigid.setCcdSweptSphereRadius(0.5f * thinnest);
}

// Drops the sign of a scale, so (-2, 1, 1) and (2, 1, 1) count as the same size when shapes are
// built and compared.
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

// Walks from the object up through its parents, so the nearest body wins and a body on the object
// itself comes first. Bodies of another world, or without a Bullet object yet, are passed over, so
// callers may use `object_` of the result without a null check.
Rigidbody* PhysicsWorldImpl::FindBodyFor(const GameObject& gameObject) const {
    for (const Transform* t = &gameObject.transform(); t != nullptr; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body != nullptr && body->world_ == &owner && body->object_ != nullptr) return body;
        }
    }
    return nullptr;
}

// --- structure ---------------------------------------------------------------

void PhysicsWorldImpl::EnsureBodyObject(Rigidbody& body) {
    // Does nothing for a body that already has its object, so it can run over all bodies on every
    // sync.
    if (body.object_ != nullptr) return;
    PhysicsObject& record = CreateObject(PhysicsObject::Kind::Body);
    record.body = &body;
    record.gameObject = &body.gameObject();
    // The compound starts empty; RebuildBody fills it once the colliders are known.
    record.compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, record.compound.get(),
                                                  ToBt(body.inertia_));
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    auto rigid = std::make_unique<btRigidBody>(info);
    rigid->setUserPointer(&record);
    const Transform& t = body.gameObject().transform();
    record.syncedPosition = t.position();
    record.syncedRotation = t.rotation();
    // Placed as if the centre of mass were the object's origin. RebuildBody moves it to the real
    // centre later in the same sync, because `rebuild` is set below.
    rigid->setCenterOfMassTransform(ToBt(record.syncedPosition, record.syncedRotation));
    rigid->setLinearVelocity(ToBt(body.velocity_));
    rigid->setAngularVelocity(ToBt(body.angularVelocity_));
    record.object = std::move(rigid);
    record.rebuild = true;
    // Must be set before AddToWorld, which applies the body's settings and reaches the record
    // through this pointer.
    body.object_ = &record;
    AddToWorld(record);
}

// The scale comparison is exact, so any change of size forces a rebuild. A collider that could not
// make a shape keeps a null one and is therefore tried again on every sync.
bool PhysicsWorldImpl::NeedsShape(const Collider& collider) const {
    return collider.shape_ == nullptr || collider.shapeDirty_ ||
           collider.builtScale_ != Abs(collider.transform().lossyScale());
}

// The collider must be detached first: Bullet objects hold plain pointers to these shapes, and the
// old ones are freed here. The scale used is remembered for NeedsShape and for the offsets and
// volumes computed later.
void PhysicsWorldImpl::BuildShape(Collider& collider) {
    const Vector3 scale = Abs(collider.transform().lossyScale());
    collider.shape_.reset();
    collider.queryShape_.reset();
    collider.shape_ = collider.CreateShape(scale);
    if (collider.shape_ != nullptr) collider.queryShape_ = collider.CreateQueryShape(scale);
    collider.builtScale_ = scale;
    collider.shapeDirty_ = false;
}

// Undoes PlaceCollider in whichever of its forms applied, and does no harm to a collider that was
// never placed. The recorded pairs are cleared first, so no later use of them reaches a collider
// that may be gone.
void PhysicsWorldImpl::DetachCollider(Collider& collider) {
    for (auto* list : {&pairs, &previousPairs}) {
        for (Pair& pair : *list) {
            if (pair.colliderA == &collider) pair.colliderA = nullptr;
            if (pair.colliderB == &collider) pair.colliderB = nullptr;
        }
    }
    // Triggers and static colliders have a record of their own, which goes with them; a member
    // only shares its body's record.
    if (collider.object_ != nullptr) {
        PhysicsObject* own = collider.object_;
        collider.object_ = nullptr;
        DestroyObject(own);
    }
    // A trigger under a body also has `attachedBody_` set, but its `childIndex_` is -1, so it does
    // not enter this branch.
    Rigidbody* body = collider.attachedBody_;
    if (body != nullptr && body->object_ != nullptr && collider.childIndex_ >= 0) {
        PhysicsObject& record = *body->object_;
        auto it = std::find(record.members.begin(), record.members.end(), &collider);
        if (it != record.members.end()) {
            const int index = static_cast<int>(it - record.members.begin());
            // Out of the body's shape at once: the collider's shape may be freed before the next sync.
            RemoveFromWorld(record);
            btRigidBody* rigid = record.rigidBody();
            if (rigid->getCollisionShape() == record.compound.get()) {
                record.compound->removeChildShapeByIndex(index);
            } else {
                // The body was using its single shape, so the compound is empty at this point. It
                // takes over before the single shape is freed, so the body is not left pointing at
                // freed memory.
                rigid->setCollisionShape(record.compound.get());
                record.singleShape.reset();
            }
            record.members.erase(it);
            for (std::size_t i = 0; i < record.members.size(); ++i)
                record.members[i]->childIndex_ = static_cast<int>(i);
            AddToWorld(record);
            // Mass centre and inertia still describe the old set of members until RebuildBody runs
            // in the next sync.
            record.rebuild = true;
        }
    }
    collider.attachedBody_ = nullptr;
    collider.childIndex_ = -1;
}

// Expects a detached collider with an up-to-date shape and gives it one of three places: an object
// of its own as a trigger, membership in a body's shape, or an object of its own as a static
// collider.
void PhysicsWorldImpl::PlaceCollider(Collider& collider) {
    if (collider.shape_ == nullptr) return;  // nothing to collide with (too few points, an empty mesh)
    Rigidbody* body = FindBodyFor(collider.gameObject());
    if (collider.isTrigger()) {
        PhysicsObject& record = CreateObject(PhysicsObject::Kind::Trigger);
        record.collider = &collider;
        record.body = body;
        record.gameObject = &collider.gameObject();
        // The offset is scaled as the shape is: a centre of (0, 0.5, 0) with scale (1, 2, 1) gives
        // (0, 1, 0). The frame needs no rotation because the shape shares the object's axes.
        const Vector3 offset = collider.center() * collider.builtScale_;
        record.localFrame = btTransform(btQuaternion::getIdentity(), ToBt(offset));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(collider.shape_.get());
        object->setUserPointer(&record);
        int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // A trigger under a body moves along with it, so it is marked kinematic; one without a
        // body counts as static.
        flags |=
            body != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        object->setCollisionFlags(flags);
        const Transform& t = collider.transform();
        // The synced pose is that of the game object, without `localFrame`, because PushTransforms
        // compares it with the transform directly.
        record.syncedPosition = t.position();
        record.syncedRotation = t.rotation();
        object->setWorldTransform(ToBt(record.syncedPosition, record.syncedRotation) * record.localFrame);
        object->setInterpolationWorldTransform(object->getWorldTransform());
        record.object = std::move(object);
        collider.object_ = &record;
        // Remembering the body lets SyncStructure notice when the trigger comes under another one.
        // `childIndex_` stays -1, since the trigger is no part of the body's shape.
        collider.attachedBody_ = body;
        AddToWorld(record);
        return;
    }
    if (body != nullptr) {
        if (collider.IsConcave() && !body->isKinematic()) {
            // The refused collider stays unplaced, so every sync comes through here again; the
            // flag keeps the error to one message per collider.
            if (collider.refusalReported_) return;
            collider.refusalReported_ = true;
            Log::Errorf(
                "MeshCollider on '{}' is under the dynamic body '{}': triangle meshes can only be static "
                "or kinematic; it is left out",
                collider.gameObject().name(), body->gameObject().name());
            return;
        }
        PhysicsObject& record = *body->object_;
        // Only joins the list here. The shape enters the body in RebuildBody, so several colliders
        // added in one sync cost a single rebuild.
        record.members.push_back(&collider);
        collider.attachedBody_ = body;
        collider.childIndex_ = static_cast<int>(record.members.size()) - 1;
        record.rebuild = true;
        return;
    }
    PhysicsObject& record = CreateObject(PhysicsObject::Kind::StaticCollider);
    record.collider = &collider;
    record.gameObject = &collider.gameObject();
    const Vector3 offset = collider.center() * collider.builtScale_;
    record.localFrame = btTransform(btQuaternion::getIdentity(), ToBt(offset));
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider.shape_.get());
    object->setUserPointer(&record);
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    object->setFriction(collider.material().friction);
    object->setRestitution(collider.material().bounciness);
    const Transform& t = collider.transform();
    record.syncedPosition = t.position();
    record.syncedRotation = t.rotation();
    object->setWorldTransform(ToBt(record.syncedPosition, record.syncedRotation) * record.localFrame);
    object->setInterpolationWorldTransform(object->getWorldTransform());
    // A collider with a separate query shape gets two Bullet objects at the same pose, told apart
    // by their user index. Both point to the same record, so a hit on either leads to the same
    // collider. PushTransforms must move the two together.
    if (collider.queryShape_ != nullptr) {
        auto queryObject = std::make_unique<btCollisionObject>();
        queryObject->setCollisionShape(collider.queryShape_.get());
        queryObject->setUserPointer(&record);
        queryObject->setUserIndex(kQueriesOnly);
        queryObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        queryObject->setWorldTransform(object->getWorldTransform());
        queryObject->setInterpolationWorldTransform(object->getWorldTransform());
        object->setUserIndex(kContactsOnly);
        record.queryObject = std::move(queryObject);
    } else {
        object->setUserIndex(kBothRoles);
    }
    record.object = std::move(object);
    collider.object_ = &record;
    AddToWorld(record);
}

// The order matters: bodies get their objects first, or FindBodyFor would not see them; colliders
// are placed next; bodies are rebuilt once their member lists are final; wheels come last and find
// finished bodies.
void PhysicsWorldImpl::SyncStructure() {
    for (Rigidbody* body : bodies) EnsureBodyObject(*body);

    for (std::size_t i = 0; i < colliders.size(); ++i) {
        Collider& collider = *colliders[i];
        const bool reshape = NeedsShape(collider);
        Rigidbody* desiredBody = FindBodyFor(collider.gameObject());
        // A collider is placed when it has its own object or is a member of a body; both are unset
        // after DetachCollider.
        const bool placed = collider.object_ != nullptr || collider.childIndex_ >= 0;
        // Must match the refusal rule in PlaceCollider. When a kinematic body with a mesh collider
        // turns dynamic, this becomes false while the collider is still a member, so it is taken
        // out.
        const bool asMember = !collider.isTrigger() && desiredBody != nullptr &&
                              !(collider.IsConcave() && !desiredBody->isKinematic());
        bool same = placed && !reshape && collider.attachedBody_ == desiredBody;
        if (same) {
            const bool isMember = collider.childIndex_ >= 0;
            const bool isTrigger =
                collider.object_ != nullptr && collider.object_->kind == PhysicsObject::Kind::Trigger;
            same = isMember == asMember && isTrigger == collider.isTrigger();
        }
        if (same) continue;
        // Out of the world before its shape is replaced: Bullet still points at the old one.
        DetachCollider(collider);
        // The shape comes before the placing, which reads both `shape_` and `builtScale_`.
        if (reshape) BuildShape(collider);
        PlaceCollider(collider);
    }

    // Every body has an object by now, from the first loop. A change of settings alone also goes
    // through the full rebuild, which applies them when the body enters the world again.
    for (Rigidbody* body : bodies) {
        PhysicsObject& record = *body->object_;
        if (record.rebuild || body->massPropertiesDirty_ || body->settingsDirty_) RebuildBody(*body);
    }

    for (WheelCollider* wheel : wheels) {
        Rigidbody* body = FindBodyFor(wheel->gameObject());
        if (body == wheel->body_) continue;
        // The old body may have lost its Bullet object already, in which case there is no list to
        // leave. `wheelCount_` mirrors the size of that list and must change with it.
        if (wheel->body_ != nullptr && wheel->body_->object_ != nullptr) {
            std::erase(wheel->body_->object_->wheels, wheel);
            wheel->body_->wheelCount_ = static_cast<int>(wheel->body_->object_->wheels.size());
        }
        wheel->body_ = body;
        if (body != nullptr) {
            body->object_->wheels.push_back(wheel);
            body->wheelCount_ = static_cast<int>(body->object_->wheels.size());
            ApplyBodySettings(*body);  // bodies on wheels never sleep
        }
    }
}

// Recomputes everything that depends on the members: centre of mass, inertia, body frame,
// collision shape and surface values. The body is out of the world meanwhile, so Bullet does not
// work with a half-changed shape. The game object keeps its pose.
void PhysicsWorldImpl::RebuildBody(Rigidbody& body) {
    PhysicsObject& record = *body.object_;
    btRigidBody* rigid = record.rigidBody();
    const Transform& bodyTransform = body.gameObject().transform();
    RemoveFromWorld(record);

    // Shapes and their poses in the object's frame; mass spread by volume.
    const std::size_t count = record.members.size();
    float totalVolume = 0.0f;
    for (Collider* member : record.members)
        totalVolume += std::max(member->Volume(member->builtScale_), 0.0f);

    // A fixed array avoids an allocation and sets the limit of 64 colliders; those beyond it are
    // dropped further down.
    btTransform poses[64];
    const std::size_t posed = std::min<std::size_t>(count, 64);
    Vector3 centroid(0.0f);
    for (std::size_t i = 0; i < posed; ++i) {
        poses[i] = ColliderPoseInBody(*record.members[i], bodyTransform);
        // Each collider weighs in by its part of the volume: volumes 3 and 1 at z = 0 and z = 2
        // get shares 0.75 and 0.25, which puts the centre at z = 0.5. If no collider has any
        // volume, they share equally.
        const float share = totalVolume > 0.0f
                                ? record.members[i]->Volume(record.members[i]->builtScale_) / totalVolume
                                : 1.0f / static_cast<float>(count);
        centroid += FromBt(poses[i].getOrigin()) * share;
    }
    // A centre set by the game is kept. This must come before the inertia, which is taken about
    // this point.
    if (!body.centerOfMassSet_) body.centerOfMass_ = count > 0 ? centroid : Vector3(0.0f);

    if (!body.inertiaSet_) {
        btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (std::size_t i = 0; i < posed; ++i) {
            Collider& member = *record.members[i];
            const float share = totalVolume > 0.0f ? member.Volume(member.builtScale_) / totalVolume
                                                   : 1.0f / static_cast<float>(count);
            const float m = body.mass_ * share;
            btVector3 local;
            // Gives the moments about the shape's own axes. The next lines turn them into the
            // object's axes as R D R^T, so that moments of differently rotated colliders can be
            // added.
            member.shape_->calculateLocalInertia(m, local);
            const btMatrix3x3& r = poses[i].getBasis();
            btMatrix3x3 rotated = r.scaled(local) * r.transpose();
            // Moves the moments from the collider's centre to the body's. For 100 kg at d = (0, 0,
            // 2) the shift adds 400 about x and y and nothing about z.
            const btVector3 d = poses[i].getOrigin() - ToBt(body.centerOfMass_);
            const btScalar d2 = d.length2();
            // Parallel axes: m (|d|^2 E - d d^T).
            btMatrix3x3 shift(m * (d2 - d.x() * d.x()), -m * d.x() * d.y(), -m * d.x() * d.z(),
                              -m * d.y() * d.x(), m * (d2 - d.y() * d.y()), -m * d.y() * d.z(),
                              -m * d.z() * d.x(), -m * d.z() * d.y(), m * (d2 - d.z() * d.z()));
            for (int row = 0; row < 3; ++row) tensor[row] += rotated[row] + shift[row];
        }
        if (count == 0) {
            // No colliders: a solid 1 m cube of the body's mass.
            body.inertia_ = Vector3(body.mass_ / 6.0f);
            body.inertiaRotation_ = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
        } else {
            btMatrix3x3 axes;
            axes.setIdentity();
            // Bullet stores only three moments per body, so the full tensor is reduced to its
            // principal axes. The rotation found here becomes part of the body frame.
            tensor.diagonalize(axes, 1e-6f, 32);
            btQuaternion q;
            axes.getRotation(q);
            // Bullet reads a zero moment as one that cannot be turned at all, so each moment is
            // kept at or above a tiny positive value.
            body.inertia_ = glm::max(Vector3(tensor[0][0], tensor[1][1], tensor[2][2]), Vector3(1e-6f));
            body.inertiaRotation_ = glm::normalize(FromBt(q));
        }
    }

    // Leads from the game object's frame to Bullet's body frame, which sits at the centre of mass
    // along the principal axes. Bullet pose = object pose * `localFrame`, and PullTransforms uses
    // the inverse to get back.
    record.localFrame = ToBt(body.centerOfMass_, body.inertiaRotation_);
    const btTransform toBodyFrame = record.localFrame.inverse();
    // All children go, since a moved centre of mass changes every child's pose in the body frame.
    while (record.compound->getNumChildShapes() > 0) {
        record.compound->removeChildShapeByIndex(record.compound->getNumChildShapes() - 1);
    }
    for (std::size_t i = 0; i < posed; ++i) record.members[i]->childIndex_ = static_cast<int>(i);
    btCollisionShape* shape = record.compound.get();
    // The body may still point at this shape until setCollisionShape below, so nothing in between
    // may read the body's shape.
    record.singleShape.reset();
    if (posed == 1 && !record.members[0]->IsConcave()) {
        // One collider: its own shape (or a copy moved into the body frame) instead of a compound.
        Collider& only = *record.members[0];
        const btTransform pose = toBodyFrame * poses[0];
        // The pose counts as aligned within about 1e-6 units and 0.0009 rad. The absolute value of
        // w is used because q and -q are the same rotation.
        const bool aligned = pose.getOrigin().length2() < 1e-12f &&
                             std::fabs(std::fabs(pose.getRotation().w()) - 1.0f) < 1e-7f;
        if (aligned) {
            shape = only.shape_.get();
        } else if ((record.singleShape = only.CreateShapeAt(only.builtScale_, pose)) != nullptr) {
            shape = record.singleShape.get();
        }
    }
    // Reached with the compound still chosen when there are no colliders or several, when the only
    // one is concave, or when it could not make a moved copy of its shape.
    if (shape == record.compound.get()) {
        for (std::size_t i = 0; i < posed; ++i) {
            record.compound->addChildShape(toBodyFrame * poses[i], record.members[i]->shape_.get());
        }
    }
    rigid->setCollisionShape(shape);
    EnableSweptMotion(*rigid, *shape);
    if (count > posed) {
        Log::Errorf("Rigidbody '{}' has {} colliders; only the first {} are used", body.gameObject().name(),
                    count, posed);
        // Colliders over the limit lose their link to the body and count as not placed.
        for (std::size_t i = posed; i < count; ++i) {
            record.members[i]->attachedBody_ = nullptr;
            record.members[i]->childIndex_ = -1;
        }
        record.members.resize(posed);
    }
    record.compound->recalculateLocalAabb();

    // Keep the object where it is; the body frame moved inside it.
    const Vector3 position = bodyTransform.position();
    const Quaternion rotation = bodyTransform.rotation();
    // The linear velocity is that of the centre of mass and is carried over unchanged, even when
    // the centre has moved within the object.
    const btVector3 velocity = rigid->getLinearVelocity();
    const btVector3 angular = rigid->getAngularVelocity();
    Teleport(*rigid, ToBt(position, rotation) * record.localFrame);
    rigid->setLinearVelocity(velocity);
    rigid->setAngularVelocity(angular);
    record.syncedPosition = position;
    record.syncedRotation = rotation;

    if (!record.members.empty()) {
        // A Bullet body has one friction and one restitution, so the first member's material
        // stands for all of them. Without members the earlier values stay.
        rigid->setFriction(record.members.front()->material().friction);
        rigid->setRestitution(record.members.front()->material().bounciness);
    }
    record.rebuild = false;
    body.massPropertiesDirty_ = false;
    AddToWorld(record);  // applies the settings
}

// Brings the Bullet body in line with the component's settings. Mass comes first, because the
// collision flags, the world inertia and the gravity force all depend on it.
void PhysicsWorldImpl::ApplyBodySettings(Rigidbody& body) {
    PhysicsObject& record = *body.object_;
    btRigidBody* rigid = record.rigidBody();
    const bool kinematic = body.isKinematic_;
    record.dynamic = !kinematic;
    // A kinematic body has no inverse mass (contacts cannot push it); setMassProps
    // marks a massless body static, so the flags are set after it.
    if (kinematic) {
        rigid->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        rigid->setMassProps(body.mass_, ToBt(body.inertia_));
    }
    int flags = rigid->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid->setCollisionFlags(flags);
    // setMassProps changes only the moments in the body frame; without this the world-space tensor
    // would stay at its old value.
    rigid->updateInertiaTensor();
    // The flag keeps Bullet from giving the body the world's gravity when it is added, which would
    // undo the zero set in the other branch.
    if (body.useGravity_ && !kinematic) {
        rigid->setFlags(rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rigid->setGravity(ToBt(owner.gravity()));
    } else {
        rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid->setGravity(btVector3(0, 0, 0));
    }
    // A factor of 0 cancels motion along, or rotation about, that world axis; 1 leaves it free.
    const std::uint32_t c = body.constraints_;
    rigid->setLinearFactor(btVector3((c & kFreezePositionX) ? 0.0f : 1.0f,
                                     (c & kFreezePositionY) ? 0.0f : 1.0f,
                                     (c & kFreezePositionZ) ? 0.0f : 1.0f));
    rigid->setAngularFactor(btVector3((c & kFreezeRotationX) ? 0.0f : 1.0f,
                                      (c & kFreezeRotationY) ? 0.0f : 1.0f,
                                      (c & kFreezeRotationZ) ? 0.0f : 1.0f));
    rigid->setDamping(0.0f, 0.0f);  // drag is ours, applied before each step
    ApplyActivation(body);
    body.settingsDirty_ = false;
}

// Kinematic bodies, bodies with wheels and bodies barred from sleeping stay awake. The state has
// to be forced, because the ordinary setter refuses to leave DISABLE_DEACTIVATION. A body that is
// asleep by its own doing is left asleep.
void PhysicsWorldImpl::ApplyActivation(Rigidbody& body) {
    PhysicsObject& record = *body.object_;
    btRigidBody* rigid = record.rigidBody();
    const bool neverSleeps = body.isKinematic_ || !body.sleepingAllowed_ || !record.wheels.empty();
    if (neverSleeps) {
        rigid->forceActivationState(DISABLE_DEACTIVATION);
    } else if (rigid->getActivationState() == DISABLE_DEACTIVATION) {
        rigid->forceActivationState(ACTIVE_TAG);
    }
}

// --- step --------------------------------------------------------------------

void PhysicsWorldImpl::PushTransforms(float dt) {
    world.BeginStep();
    for (auto& owned : objects) {
        PhysicsObject& record = *owned;
        if (record.removed || !record.inWorld) continue;
        // A layer change takes effect now: enter the broadphase again under the new layer.
        // (Whatever changes which object gives the layer enters the broadphase again itself.)
        const int layer = record.layerSource != nullptr ? record.layerSource->layer() : 0;
        // The cheap comparison runs first, so LayerOf is asked only after a difference. Bullet
        // fixes an object's collision filter when it is added, hence the removal and re-adding.
        if (layer != record.layer && LayerOf(record) != record.layer) {
            RemoveFromWorld(record);
            AddToWorld(record);
        }
        btCollisionObject* object = record.object.get();
        Transform& t = record.gameObject->transform();

        if (record.kind != PhysicsObject::Kind::Body) {
            // Two checks keep still objects cheap: an unchanged counter skips reading the pose,
            // and an unchanged pose skips the Bullet update. Triggers under a body are moved here
            // as well, from their own transform.
            const std::uint64_t changes = t.hierarchyChangeCount();
            if (changes == record.checkedChangeCount) continue;
            record.checkedChangeCount = changes;
            const Vector3 position = t.position();
            const Quaternion rotation = t.rotation();
            if (position == record.syncedPosition && rotation == record.syncedRotation) continue;
            object->setWorldTransform(ToBt(position, rotation) * record.localFrame);
            object->setInterpolationWorldTransform(object->getWorldTransform());
            // Without a fresh box the broadphase would go on looking for the object at its old
            // place.
            world.updateSingleAabb(object);
            record.boxRefreshedInStep = world.step();
            if (btCollisionObject* query = record.queryObject.get()) {
                query->setWorldTransform(object->getWorldTransform());
                query->setInterpolationWorldTransform(object->getWorldTransform());
                world.updateSingleAabb(query);
            }
            record.syncedPosition = position;
            record.syncedRotation = rotation;
            continue;
        }

        Rigidbody& body = *record.body;
        btRigidBody* rigid = record.rigidBody();
        if (record.kinematicSaveSkipped) {
            // What Bullet's bookkeeping would have done at the end of the last step.
            rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
        }
        record.outOfReach = body.outOfReach_ && body.isKinematic_;
        // Targets last for one step. If only one of the two is set, the other half of the pose
        // comes from the transform.
        if (body.hasMoveTarget_ || body.hasRotateTarget_) {
            const Vector3 position = body.hasMoveTarget_ ? body.moveTarget_ : t.position();
            const Quaternion rotation = body.hasRotateTarget_ ? body.rotateTarget_ : t.rotation();
            body.hasMoveTarget_ = body.hasRotateTarget_ = false;
            t.SetPositionAndRotation(position, rotation);
            const btTransform pose = ToBt(position, rotation) * record.localFrame;
            if (body.isKinematic_) {
                // The interpolation pose stays behind on purpose: a move of 0.5 m in a 0.02 s step
                // gives the body 25 m/s, which contacts then feel.
                rigid->setWorldTransform(pose);  // Bullet turns the displacement into velocity
            } else {
                Teleport(*rigid, pose);
            }
            world.updateSingleAabb(rigid);
            record.boxRefreshedInStep = world.step();
            // Read back rather than copied from the target, since the transform may round the
            // values and the later comparison is exact. The counter is not updated here, so the
            // next step compares poses once and finds them equal.
            record.syncedPosition = t.position();
            record.syncedRotation = t.rotation();
        } else if (const std::uint64_t changes = t.hierarchyChangeCount(); changes != record.checkedChangeCount) {
            record.checkedChangeCount = changes;
            const Vector3 position = t.position();
            const Quaternion rotation = t.rotation();
            if (position != record.syncedPosition || rotation != record.syncedRotation) {
                // Moved by the game: a teleport (a kinematic body gets no velocity from it).
                Teleport(*rigid, ToBt(position, rotation) * record.localFrame);
                world.updateSingleAabb(rigid);
                record.boxRefreshedInStep = world.step();
                record.syncedPosition = position;
                record.syncedRotation = rotation;
            }
        }

        if (record.dynamic) {
            // Dividing, rather than subtracting, means strong drag can slow a body but never
            // reverse it. Drag 0.5 at dt 0.02 divides by 1.01, taking 10 m/s to about 9.9.
            btVector3 v = rigid->getLinearVelocity() / (1.0f + std::max(body.drag_, 0.0f) * dt);
            btVector3 w = rigid->getAngularVelocity() / (1.0f + std::max(body.angularDrag_, 0.0f) * dt);
            const float maxSpin = std::max(body.maxAngularVelocity_, 0.0f);
            // The length cannot be zero here, as its square exceeds a limit that is at least zero.
            if (w.length2() > maxSpin * maxSpin) w *= maxSpin / w.length();
            rigid->setLinearVelocity(v);
            rigid->setAngularVelocity(w);
            record.stepStartVelocity = FromBt(v);
        }
    }
}

// Writes the result of the step back to the game objects of dynamic bodies. Kinematic bodies are
// driven by the game, so their transforms are left alone and only the velocity Bullet derived for
// them is recorded.
void PhysicsWorldImpl::PullTransforms() {
    for (auto& owned : objects) {
        PhysicsObject& record = *owned;
        if (record.removed || !record.inWorld || record.kind != PhysicsObject::Kind::Body) continue;
        btRigidBody* rigid = record.rigidBody();
        if (!record.dynamic) {
            record.stepStartVelocity = FromBt(rigid->getLinearVelocity());
            continue;
        }
        // The limit is applied again because contacts during the step can add spin after the check
        // in PushTransforms.
        const float maxSpin = std::max(record.body->maxAngularVelocity_, 0.0f);
        const btVector3 w = rigid->getAngularVelocity();
        if (w.length2() > maxSpin * maxSpin) rigid->setAngularVelocity(w * (maxSpin / w.length()));
        const btTransform pose = rigid->getWorldTransform() * record.localFrame.inverse();
        Transform& t = record.gameObject->transform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), glm::normalize(FromBt(pose.getRotation())));
        // Reading back what the transform really holds makes the exact comparison in the next
        // PushTransforms succeed; otherwise rounding would look like a move and teleport the body.
        record.syncedPosition = t.position();
        record.syncedRotation = t.rotation();
        record.checkedChangeCount = t.hierarchyChangeCount();  // our own write is no move by the game
    }
}

}  // namespace sr
