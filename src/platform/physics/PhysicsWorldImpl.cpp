#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelTyreSolver.h"

namespace sr {

namespace {

/// Contacts farther apart than this do not count as touching (m).
constexpr float kContactOffset = 0.01f;

std::uint64_t PairKey(int idA, int idB) {
    const auto low = static_cast<std::uint64_t>(std::min(idA, idB));
    const auto high = static_cast<std::uint64_t>(std::max(idA, idB));
    return (low << 32) | high;
}

bool IsTriggerKind(const PhysicsObject& o) { return o.kind == PhysicsObject::Kind::Trigger; }

/// Dynamic: a body that forces move. Kinematic bodies and static colliders are not.
bool IsDynamic(const PhysicsObject& o) { return o.kind == PhysicsObject::Kind::Body && o.dynamic; }

/// Triggers riding on a body move with it; kinematic bodies move by the game.
bool IsMoving(const PhysicsObject& o) {
    return o.kind == PhysicsObject::Kind::Body ||
           (o.kind == PhysicsObject::Kind::Trigger && o.body != nullptr);
}

/// Pose of the shape of `collider` relative to the pose of `body`'s object.
btTransform ColliderPoseInBody(const Collider& collider, const Transform& bodyTransform) {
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
    rigid.setCenterOfMassTransform(pose);
    rigid.setInterpolationWorldTransform(pose);
    rigid.activate(true);
}

/// Fast bodies (a car at 300 km/h moves 1.7 m a step) are swept against what
/// they could pass through, such as a barrier's single sheet of triangles.
void EnableSweptMotion(btRigidBody& rigid, const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = 0.5f * (hi - lo);
    const float thinnest = std::min({half.x(), half.y(), half.z()});
    if (thinnest <= 0.0f) return;
    rigid.setCcdMotionThreshold(0.5f * thinnest);
    rigid.setCcdSweptSphereRadius(0.5f * thinnest);
}

/// Bullet user index values that mark an object's role when a collider splits them.
constexpr int kBothRoles = 0;
constexpr int kQueriesOnly = 1;
constexpr int kContactsOnly = 2;

int ValidLayerOr0(int layer) { return layer >= 0 && layer < PhysicsLayers::kCount ? layer : 0; }

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

// --- filter ------------------------------------------------------------------

bool LayerPairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const PhysicsObject* a = PhysicsWorldImpl::ObjectOf(object0);
    const PhysicsObject* b = PhysicsWorldImpl::ObjectOf(object1);
    if (a == nullptr || b == nullptr || a->removed || b->removed) return false;
    if (!PhysicsWorldImpl::MakesContacts(object0) || !PhysicsWorldImpl::MakesContacts(object1)) return false;
    if ((matrix_[static_cast<std::size_t>(a->layer)] & PhysicsLayers::Mask(b->layer)) == 0) return false;
    if (a->body != nullptr && a->body == b->body) return false;  // a trigger riding on its own body
    const bool triggerA = IsTriggerKind(*a);
    const bool triggerB = IsTriggerKind(*b);
    if (triggerA && triggerB) return false;
    if (triggerA || triggerB) {
        // A trigger needs something moving on one side.
        return IsMoving(*a) || IsMoving(*b);
    }
    return IsDynamic(*a) || IsDynamic(*b);
}

// --- life --------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& owner)
    : owner(owner),
      dispatcher(&configuration),
      world(&dispatcher, &broadphase, &solver, &configuration),
      pairFilter(matrix) {
    matrix.fill(PhysicsLayers::kAllLayers);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
    // Static objects never move by themselves; moved ones are refreshed explicitly.
    world.setForceUpdateAllAabbs(false);
    manifoldRefs.reserve(64);
    pairs.reserve(64);
    previousPairs.reserve(64);
    contacts.reserve(256);
    flipped.reserve(64);
    nearbyProxies.reserve(64);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    for (auto& object : objects) RemoveFromWorld(*object);
    objects.clear();
    graveyard.clear();
}

PhysicsObject* PhysicsWorldImpl::ObjectOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<PhysicsObject*>(object->getUserPointer()) : nullptr;
}

bool PhysicsWorldImpl::SeenByQueries(const btCollisionObject* object) {
    return object != nullptr && object->getUserIndex() != kContactsOnly;
}

bool PhysicsWorldImpl::MakesContacts(const btCollisionObject* object) {
    return object != nullptr && object->getUserIndex() != kQueriesOnly;
}

PhysicsObject& PhysicsWorldImpl::CreateObject(PhysicsObject::Kind kind) {
    auto record = std::make_unique<PhysicsObject>();
    record->kind = kind;
    record->id = nextObjectId++;
    objects.push_back(std::move(record));
    return *objects.back();
}

void PhysicsWorldImpl::DestroyObject(PhysicsObject* object) {
    if (object == nullptr) return;
    DropPairsWith(object);
    RemoveFromWorld(*object);
    object->removed = true;
    auto it = std::find_if(objects.begin(), objects.end(),
                           [object](const std::unique_ptr<PhysicsObject>& o) { return o.get() == object; });
    if (it != objects.end()) {
        graveyard.push_back(std::move(*it));
        objects.erase(it);
    }
}

int PhysicsWorldImpl::LayerOf(const PhysicsObject& object) const {
    int layer = 0;
    if (object.kind == PhysicsObject::Kind::Body) {
        // A body collides as the layer of its first collider (the car's colliders
        // carry the car's layer even when its root object does not).
        layer = !object.members.empty() ? object.members.front()->gameObject().layer()
                                        : object.gameObject->layer();
    } else if (object.collider != nullptr) {
        layer = object.collider->gameObject().layer();
    }
    return ValidLayerOr0(layer);
}

void PhysicsWorldImpl::AddToWorld(PhysicsObject& object) {
    if (object.inWorld || object.object == nullptr) return;
    object.layer = LayerOf(object);
    const int group = static_cast<int>(PhysicsLayers::Mask(object.layer));
    if (btRigidBody* body = object.rigidBody()) {
        // Settings first: Bullet files a body as static or moving when it is added.
        if (object.body != nullptr) ApplyBodySettings(*object.body);
        world.addRigidBody(body, group, -1);
        if (object.body != nullptr) ApplyActivation(*object.body);
    } else {
        world.addCollisionObject(object.object.get(), group, -1);
        if (object.kind == PhysicsObject::Kind::StaticCollider ||
            (object.kind == PhysicsObject::Kind::Trigger && object.body == nullptr)) {
            object.object->setActivationState(ISLAND_SLEEPING);
        } else {
            object.object->forceActivationState(DISABLE_DEACTIVATION);
        }
    }
    if (object.queryObject != nullptr) {
        // No group and no mask: even Bullet's own filters (the swept motion of fast bodies) pass it by.
        world.addCollisionObject(object.queryObject.get(), 0, 0);
        object.queryObject->setActivationState(ISLAND_SLEEPING);
    }
    object.inWorld = true;
}

void PhysicsWorldImpl::RemoveFromWorld(PhysicsObject& object) {
    if (!object.inWorld || object.object == nullptr) return;
    if (btRigidBody* body = object.rigidBody()) {
        world.removeRigidBody(body);
    } else {
        world.removeCollisionObject(object.object.get());
    }
    if (object.queryObject != nullptr) world.removeCollisionObject(object.queryObject.get());
    object.inWorld = false;
}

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
    if (body.object_ != nullptr) return;
    PhysicsObject& record = CreateObject(PhysicsObject::Kind::Body);
    record.body = &body;
    record.gameObject = &body.gameObject();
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
    rigid->setCenterOfMassTransform(ToBt(record.syncedPosition, record.syncedRotation));
    rigid->setLinearVelocity(ToBt(body.velocity_));
    rigid->setAngularVelocity(ToBt(body.angularVelocity_));
    record.object = std::move(rigid);
    record.rebuild = true;
    body.object_ = &record;
    AddToWorld(record);
}

bool PhysicsWorldImpl::NeedsShape(const Collider& collider) const {
    return collider.shape_ == nullptr || collider.shapeDirty_ ||
           collider.builtScale_ != Abs(collider.transform().lossyScale());
}

void PhysicsWorldImpl::BuildShape(Collider& collider) {
    const Vector3 scale = Abs(collider.transform().lossyScale());
    collider.shape_.reset();
    collider.queryShape_.reset();
    collider.shape_ = collider.CreateShape(scale);
    if (collider.shape_ != nullptr) collider.queryShape_ = collider.CreateQueryShape(scale);
    collider.builtScale_ = scale;
    collider.shapeDirty_ = false;
}

void PhysicsWorldImpl::DetachCollider(Collider& collider) {
    for (auto* list : {&pairs, &previousPairs}) {
        for (Pair& pair : *list) {
            if (pair.colliderA == &collider) pair.colliderA = nullptr;
            if (pair.colliderB == &collider) pair.colliderB = nullptr;
        }
    }
    if (collider.object_ != nullptr) {
        PhysicsObject* own = collider.object_;
        collider.object_ = nullptr;
        DestroyObject(own);
    }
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
                rigid->setCollisionShape(record.compound.get());
                record.singleShape.reset();
            }
            record.members.erase(it);
            for (std::size_t i = 0; i < record.members.size(); ++i)
                record.members[i]->childIndex_ = static_cast<int>(i);
            AddToWorld(record);
            record.rebuild = true;
        }
    }
    collider.attachedBody_ = nullptr;
    collider.childIndex_ = -1;
}

void PhysicsWorldImpl::PlaceCollider(Collider& collider) {
    if (collider.shape_ == nullptr) return;  // nothing to collide with (too few points, an empty mesh)
    Rigidbody* body = FindBodyFor(collider.gameObject());
    if (collider.isTrigger()) {
        PhysicsObject& record = CreateObject(PhysicsObject::Kind::Trigger);
        record.collider = &collider;
        record.body = body;
        record.gameObject = &collider.gameObject();
        const Vector3 offset = collider.center() * collider.builtScale_;
        record.localFrame = btTransform(btQuaternion::getIdentity(), ToBt(offset));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(collider.shape_.get());
        object->setUserPointer(&record);
        int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |=
            body != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        object->setCollisionFlags(flags);
        const Transform& t = collider.transform();
        record.syncedPosition = t.position();
        record.syncedRotation = t.rotation();
        object->setWorldTransform(ToBt(record.syncedPosition, record.syncedRotation) * record.localFrame);
        object->setInterpolationWorldTransform(object->getWorldTransform());
        record.object = std::move(object);
        collider.object_ = &record;
        collider.attachedBody_ = body;
        AddToWorld(record);
        return;
    }
    if (body != nullptr) {
        if (collider.IsConcave() && !body->isKinematic()) {
            if (collider.refusalReported_) return;
            collider.refusalReported_ = true;
            Log::Errorf(
                "MeshCollider on '{}' is under the dynamic body '{}': triangle meshes can only be static "
                "or kinematic; it is left out",
                collider.gameObject().name(), body->gameObject().name());
            return;
        }
        PhysicsObject& record = *body->object_;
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

void PhysicsWorldImpl::SyncStructure() {
    for (Rigidbody* body : bodies) EnsureBodyObject(*body);

    for (std::size_t i = 0; i < colliders.size(); ++i) {
        Collider& collider = *colliders[i];
        const bool reshape = NeedsShape(collider);
        Rigidbody* desiredBody = FindBodyFor(collider.gameObject());
        const bool placed = collider.object_ != nullptr || collider.childIndex_ >= 0;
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
        if (reshape) BuildShape(collider);
        PlaceCollider(collider);
    }

    for (Rigidbody* body : bodies) {
        PhysicsObject& record = *body->object_;
        if (record.rebuild || body->massPropertiesDirty_ || body->settingsDirty_) RebuildBody(*body);
    }

    for (WheelCollider* wheel : wheels) {
        Rigidbody* body = FindBodyFor(wheel->gameObject());
        if (body == wheel->body_) continue;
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

    btTransform poses[64];
    const std::size_t posed = std::min<std::size_t>(count, 64);
    Vector3 centroid(0.0f);
    for (std::size_t i = 0; i < posed; ++i) {
        poses[i] = ColliderPoseInBody(*record.members[i], bodyTransform);
        const float share = totalVolume > 0.0f
                                ? record.members[i]->Volume(record.members[i]->builtScale_) / totalVolume
                                : 1.0f / static_cast<float>(count);
        centroid += FromBt(poses[i].getOrigin()) * share;
    }
    if (!body.centerOfMassSet_) body.centerOfMass_ = count > 0 ? centroid : Vector3(0.0f);

    if (!body.inertiaSet_) {
        btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (std::size_t i = 0; i < posed; ++i) {
            Collider& member = *record.members[i];
            const float share = totalVolume > 0.0f ? member.Volume(member.builtScale_) / totalVolume
                                                   : 1.0f / static_cast<float>(count);
            const float m = body.mass_ * share;
            btVector3 local;
            member.shape_->calculateLocalInertia(m, local);
            const btMatrix3x3& r = poses[i].getBasis();
            btMatrix3x3 rotated = r.scaled(local) * r.transpose();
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
            tensor.diagonalize(axes, 1e-6f, 32);
            btQuaternion q;
            axes.getRotation(q);
            body.inertia_ = glm::max(Vector3(tensor[0][0], tensor[1][1], tensor[2][2]), Vector3(1e-6f));
            body.inertiaRotation_ = glm::normalize(FromBt(q));
        }
    }

    record.localFrame = ToBt(body.centerOfMass_, body.inertiaRotation_);
    const btTransform toBodyFrame = record.localFrame.inverse();
    while (record.compound->getNumChildShapes() > 0) {
        record.compound->removeChildShapeByIndex(record.compound->getNumChildShapes() - 1);
    }
    for (std::size_t i = 0; i < posed; ++i) record.members[i]->childIndex_ = static_cast<int>(i);
    btCollisionShape* shape = record.compound.get();
    record.singleShape.reset();
    if (posed == 1 && !record.members[0]->IsConcave()) {
        // One collider: its own shape (or a copy moved into the body frame) instead of a compound.
        Collider& only = *record.members[0];
        const btTransform pose = toBodyFrame * poses[0];
        const bool aligned = pose.getOrigin().length2() < 1e-12f &&
                             std::fabs(std::fabs(pose.getRotation().w()) - 1.0f) < 1e-7f;
        if (aligned) {
            shape = only.shape_.get();
        } else if ((record.singleShape = only.CreateShapeAt(only.builtScale_, pose)) != nullptr) {
            shape = record.singleShape.get();
        }
    }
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
    const btVector3 velocity = rigid->getLinearVelocity();
    const btVector3 angular = rigid->getAngularVelocity();
    Teleport(*rigid, ToBt(position, rotation) * record.localFrame);
    rigid->setLinearVelocity(velocity);
    rigid->setAngularVelocity(angular);
    record.syncedPosition = position;
    record.syncedRotation = rotation;

    if (!record.members.empty()) {
        rigid->setFriction(record.members.front()->material().friction);
        rigid->setRestitution(record.members.front()->material().bounciness);
    }
    record.rebuild = false;
    body.massPropertiesDirty_ = false;
    AddToWorld(record);  // applies the settings
}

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
    rigid->updateInertiaTensor();
    if (body.useGravity_ && !kinematic) {
        rigid->setFlags(rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rigid->setGravity(ToBt(owner.gravity()));
    } else {
        rigid->setFlags(rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid->setGravity(btVector3(0, 0, 0));
    }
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
    for (auto& owned : objects) {
        PhysicsObject& record = *owned;
        if (record.removed || !record.inWorld) continue;
        // A layer change takes effect now: enter the broadphase again under the new layer.
        if (LayerOf(record) != record.layer) {
            RemoveFromWorld(record);
            AddToWorld(record);
        }
        btCollisionObject* object = record.object.get();
        Transform& t = record.gameObject->transform();

        if (record.kind != PhysicsObject::Kind::Body) {
            const std::uint64_t changes = t.hierarchyChangeCount();
            if (changes == record.checkedChangeCount) continue;
            record.checkedChangeCount = changes;
            const Vector3 position = t.position();
            const Quaternion rotation = t.rotation();
            if (position == record.syncedPosition && rotation == record.syncedRotation) continue;
            object->setWorldTransform(ToBt(position, rotation) * record.localFrame);
            object->setInterpolationWorldTransform(object->getWorldTransform());
            world.updateSingleAabb(object);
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
        if (body.hasMoveTarget_ || body.hasRotateTarget_) {
            const Vector3 position = body.hasMoveTarget_ ? body.moveTarget_ : t.position();
            const Quaternion rotation = body.hasRotateTarget_ ? body.rotateTarget_ : t.rotation();
            body.hasMoveTarget_ = body.hasRotateTarget_ = false;
            t.SetPositionAndRotation(position, rotation);
            const btTransform pose = ToBt(position, rotation) * record.localFrame;
            if (body.isKinematic_) {
                rigid->setWorldTransform(pose);  // Bullet turns the displacement into velocity
            } else {
                Teleport(*rigid, pose);
            }
            world.updateSingleAabb(rigid);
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
                record.syncedPosition = position;
                record.syncedRotation = rotation;
            }
        }

        if (record.dynamic) {
            btVector3 v = rigid->getLinearVelocity() / (1.0f + std::max(body.drag_, 0.0f) * dt);
            btVector3 w = rigid->getAngularVelocity() / (1.0f + std::max(body.angularDrag_, 0.0f) * dt);
            const float maxSpin = std::max(body.maxAngularVelocity_, 0.0f);
            if (w.length2() > maxSpin * maxSpin) w *= maxSpin / w.length();
            rigid->setLinearVelocity(v);
            rigid->setAngularVelocity(w);
            record.stepStartVelocity = FromBt(v);
        }
    }
}

void PhysicsWorldImpl::PullTransforms() {
    for (auto& owned : objects) {
        PhysicsObject& record = *owned;
        if (record.removed || !record.inWorld || record.kind != PhysicsObject::Kind::Body) continue;
        btRigidBody* rigid = record.rigidBody();
        if (!record.dynamic) {
            record.stepStartVelocity = FromBt(rigid->getLinearVelocity());
            continue;
        }
        const float maxSpin = std::max(record.body->maxAngularVelocity_, 0.0f);
        const btVector3 w = rigid->getAngularVelocity();
        if (w.length2() > maxSpin * maxSpin) rigid->setAngularVelocity(w * (maxSpin / w.length()));
        const btTransform pose = rigid->getWorldTransform() * record.localFrame.inverse();
        Transform& t = record.gameObject->transform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), glm::normalize(FromBt(pose.getRotation())));
        record.syncedPosition = t.position();
        record.syncedRotation = t.rotation();
        record.checkedChangeCount = t.hierarchyChangeCount();  // our own write is no move by the game
    }
}

// --- wheels ------------------------------------------------------------------

void PhysicsWorldImpl::ComputeSprungMasses(PhysicsObject& record) {
    Rigidbody& body = *record.body;
    const std::size_t n = record.wheels.size();
    const btTransform& frame = record.rigidBody()->getWorldTransform();
    const btTransform inverse = frame.inverse();
    // Wheel positions in the body's principal frame, relative to the centre of mass.
    double sx = 0, sz = 0, sxx = 0, sxz = 0, szz = 0;
    double xs[32], zs[32];
    const std::size_t used = std::min<std::size_t>(n, 32);
    for (std::size_t i = 0; i < used; ++i) {
        WheelCollider& wheel = *record.wheels[i];
        const btVector3 local = inverse * ToBt(wheel.transform().TransformPoint(wheel.center));
        // Project on the plane normal to the body's up, in object axes.
        const btVector3 inObject = record.localFrame.getBasis() * local;
        xs[i] = inObject.x();
        zs[i] = inObject.z();
        sx += xs[i];
        sz += zs[i];
        sxx += xs[i] * xs[i];
        sxz += xs[i] * zs[i];
        szz += zs[i] * zs[i];
    }
    const double mass = body.mass_;
    const double nn = static_cast<double>(used);
    // Smallest set of masses that sums to the body mass and balances about the centre of mass.
    const double a00 = nn, a01 = sx, a02 = sz, a11 = sxx, a12 = sxz, a22 = szz;
    const double det =
        a00 * (a11 * a22 - a12 * a12) - a01 * (a01 * a22 - a12 * a02) + a02 * (a01 * a12 - a11 * a02);
    const double scale = std::max(1.0, a11 * a22);
    double masses[32];
    double total = 0;
    if (used >= 3 && std::fabs(det) > 1e-9 * scale) {
        // Solve (A A^T) l = (M, 0, 0); m_i = l0 + l1 x_i + l2 z_i.
        const double c00 = a11 * a22 - a12 * a12;
        const double c01 = -(a01 * a22 - a12 * a02);
        const double c02 = a01 * a12 - a11 * a02;
        const double l0 = c00 * mass / det, l1 = c01 * mass / det, l2 = c02 * mass / det;
        for (std::size_t i = 0; i < used; ++i) {
            masses[i] = std::max(0.0, l0 + l1 * xs[i] + l2 * zs[i]);
            total += masses[i];
        }
    }
    for (std::size_t i = 0; i < used; ++i) {
        const double share = total > 0 ? masses[i] * mass / total : mass / nn;
        record.wheels[i]->sprungMass_ = static_cast<float>(share);
    }
}

void PhysicsWorldImpl::UpdateWheels(float dt) {
    for (auto& owned : objects) {
        PhysicsObject& record = *owned;
        if (record.removed || record.kind != PhysicsObject::Kind::Body || record.wheels.empty()) continue;
        ComputeSprungMasses(record);
        const Vector3 velocity = FromBt(record.rigidBody()->getLinearVelocity());
        // The wheels only push the body; nothing moves until the step, so all of one
        // car's suspension rays can be cast together before any wheel is solved.
        wheelRays.clear();
        for (WheelCollider* wheel : record.wheels) wheelRays.push_back(GroundRayOf(*wheel, *record.body));
        wheelHits.resize(wheelRays.size());
        owner.RaycastGroup(wheelRays, wheelHits, record.body);
        for (std::size_t i = 0; i < record.wheels.size(); ++i)
            UpdateWheel(*record.wheels[i], record, dt, velocity, wheelHits[i]);
    }
}

PhysicsWorld::GroupRay PhysicsWorldImpl::GroundRayOf(WheelCollider& wheel, const Rigidbody& body) const {
    const Vector3 up = body.gameObject().transform().up();
    const float radius = std::max(wheel.radius, 1e-3f);
    const float travel = std::max(wheel.suspensionDistance, 0.0f);
    wheel.groundMask_ = owner.CollisionMask(wheel.gameObject().layer());
    PhysicsWorld::GroupRay ray;
    ray.origin = wheel.transform().TransformPoint(wheel.center) + up * radius;
    ray.direction = -up;
    ray.maxDistance = travel + 2.0f * radius;
    ray.layerMask = wheel.groundMask_;
    return ray;
}

void PhysicsWorldImpl::UpdateWheel(WheelCollider& wheel, PhysicsObject& record, float dt,
                                   const Vector3& bodyVelocity, const RaycastHit& ground) {
    Rigidbody& body = *record.body;
    btRigidBody* rigid = record.rigidBody();
    const Transform& wheelTransform = wheel.transform();
    const Vector3 up = body.gameObject().transform().up();
    const float radius = std::max(wheel.radius, 1e-3f);
    const float travel = std::max(wheel.suspensionDistance, 0.0f);
    const bool touching = ground.collider != nullptr;

    const Quaternion steer = wheelTransform.rotation() * math::AngleAxis(wheel.steerAngle, math::kUp);
    const Vector3 heading = steer * math::kForward;
    const float inertia = std::max(0.5f * wheel.mass * radius * radius, 1e-4f);

    WheelTyreSolver::Input in;
    in.radius = radius;
    in.inertia = inertia;
    in.motorTorque = wheel.motorTorque;
    in.brakeTorque = std::max(wheel.brakeTorque, 0.0f);
    in.dampingRate = wheel.wheelDampingRate;
    in.forward = wheel.forwardFriction;
    in.sideways = wheel.sidewaysFriction;
    in.angularVelocity = wheel.angularVelocity_;

    const float speed = glm::length(bodyVelocity);
    const int substeps =
        std::clamp(speed < wheel.substepSpeedThreshold_ ? wheel.substepsBelow_ : wheel.substepsAbove_, 1, 32);
    const float subDt = dt / static_cast<float>(substeps);
    in.dt = subDt;

    if (!touching) {
        in.grounded = false;
        in.load = 0.0f;
        for (int i = 0; i < substeps; ++i) in.angularVelocity = WheelTyreSolver::Step(in).angularVelocity;
        wheel.angularVelocity_ = in.angularVelocity;
        wheel.compression_ = 0.0f;
        wheel.grounded_ = false;
        wheel.hit_ = WheelHit{};
        wheel.spinAngle_ = std::fmod(wheel.spinAngle_ + wheel.angularVelocity_ * dt, 2.0f * math::kPi);
        return;
    }

    const float extension = std::clamp(ground.distance - 2.0f * radius, 0.0f, travel);
    const float compression = travel - extension;
    const Vector3 contact = ground.point;
    const Vector3 comWorld = FromBt(rigid->getCenterOfMassPosition());
    Vector3 contactVelocity = FromBt(rigid->getVelocityInLocalPoint(ToBt(contact - comWorld)));
    if (ground.rigidbody != nullptr) contactVelocity -= ground.rigidbody->GetPointVelocity(contact);

    // How fast the ray shortens: motion towards the ground plane, seen along the
    // suspension axis (sliding along a flat road with a tilted body is not compression).
    const float facing = std::max(glm::dot(up, ground.normal), 0.1f);
    const float compressionSpeed = -glm::dot(contactVelocity, ground.normal) / facing;
    const float gravity = body.useGravity_ ? glm::length(owner.gravity()) : 0.0f;
    const SuspensionSpring& spring = wheel.suspensionSpring;
    float load = wheel.sprungMass_ * gravity +
                 spring.spring * (compression - spring.targetPosition * travel) +
                 spring.damper * compressionSpeed;
    load = std::max(load, 0.0f);

    const Vector3 normal = ground.normal;
    Vector3 forwardDir = heading - normal * glm::dot(normal, heading);
    forwardDir = glm::length(forwardDir) > 1e-6f ? glm::normalize(forwardDir) : heading;
    const Vector3 sidewaysDir = glm::cross(normal, forwardDir);

    in.grounded = true;
    in.load = load;
    in.forwardSpeed = glm::dot(contactVelocity, forwardDir);
    in.sidewaysSpeed = glm::dot(contactVelocity, sidewaysDir);
    in.inverseMass = body.isKinematic_ ? 0.0f : 1.0f / std::max(wheel.sprungMass_, 0.05f * body.mass_);

    float forwardImpulse = 0.0f;
    float sidewaysImpulse = 0.0f;
    WheelTyreSolver::Output out;
    for (int i = 0; i < substeps; ++i) {
        out = WheelTyreSolver::Step(in);
        forwardImpulse += out.forwardForce * subDt;
        sidewaysImpulse += out.sidewaysForce * subDt;
        in.angularVelocity = out.angularVelocity;
        in.forwardSpeed = out.forwardSpeed;
        in.sidewaysSpeed = out.sidewaysSpeed;
    }
    const float forwardForce = forwardImpulse / dt;
    const float sidewaysForce = sidewaysImpulse / dt;

    if (!body.isKinematic_) {
        const Vector3 force = up * load + forwardDir * forwardForce + sidewaysDir * sidewaysForce;
        const Vector3 at = contact + up * wheel.forceAppPointDistance;
        rigid->applyForce(ToBt(force), ToBt(at - comWorld));
        if (ground.rigidbody != nullptr && !ground.rigidbody->isKinematic()) {
            ground.rigidbody->AddForceAtPosition(-force, contact);
        }
    }

    wheel.angularVelocity_ = out.angularVelocity;
    wheel.compression_ = compression;
    wheel.grounded_ = true;
    wheel.hit_.point = contact;
    wheel.hit_.normal = normal;
    wheel.hit_.forwardDir = forwardDir;
    wheel.hit_.sidewaysDir = sidewaysDir;
    wheel.hit_.force = load;
    wheel.hit_.forwardSlip = out.forwardSlip;
    wheel.hit_.sidewaysSlip = out.sidewaysSlip;
    wheel.hit_.forwardForce = forwardForce;
    wheel.hit_.sidewaysForce = sidewaysForce;
    wheel.hit_.collider = ground.collider;
    wheel.spinAngle_ = std::fmod(wheel.spinAngle_ + wheel.angularVelocity_ * dt, 2.0f * math::kPi);
}

// --- contacts and callbacks ----------------------------------------------------

Collider* PhysicsWorldImpl::ColliderOfPart(const PhysicsObject& object, int part, int index) const {
    if (object.kind != PhysicsObject::Kind::Body) return object.collider;
    if (object.members.empty()) return nullptr;
    if (part >= 0) {
        // A triangle: the mesh child's own index was overwritten by the triangle's.
        for (Collider* member : object.members) {
            if (member->IsConcave()) return member;
        }
    }
    if (index < 0 || index >= static_cast<int>(object.members.size())) return object.members.front();
    return object.members[static_cast<std::size_t>(index)];
}

Collider* PhysicsWorldImpl::PrimaryCollider(const PhysicsObject& object) const {
    return ColliderOfPart(object, -1, 0);
}

Rigidbody* PhysicsWorldImpl::RigidbodyOf(const PhysicsObject& object) const { return object.body; }

Vector3 PhysicsWorldImpl::VelocityOf(const PhysicsObject& object) const {
    return object.kind == PhysicsObject::Kind::Body ? object.stepStartVelocity : Vector3(0.0f);
}

void PhysicsWorldImpl::CollectContacts() {
    manifoldRefs.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        bool touching = false;
        for (int p = 0; p < points && !touching; ++p)
            touching = manifold->getContactPoint(p).getDistance() <= kContactOffset;
        if (!touching) continue;
        const PhysicsObject* a = ObjectOf(manifold->getBody0());
        const PhysicsObject* b = ObjectOf(manifold->getBody1());
        if (a == nullptr || b == nullptr || a->removed || b->removed) continue;
        manifoldRefs.push_back({PairKey(a->id, b->id), i});
    }
    std::sort(manifoldRefs.begin(), manifoldRefs.end(), [](const ManifoldRef& x, const ManifoldRef& y) {
        return x.key != y.key ? x.key < y.key : x.manifold < y.manifold;
    });

    pairs.clear();
    contacts.clear();
    for (std::size_t i = 0; i < manifoldRefs.size();) {
        const std::uint64_t key = manifoldRefs[i].key;
        const btPersistentManifold* first = dispatcher.getManifoldByIndexInternal(manifoldRefs[i].manifold);
        PhysicsObject* o0 = ObjectOf(first->getBody0());
        PhysicsObject* o1 = ObjectOf(first->getBody1());
        Pair pair;
        pair.key = key;
        pair.a = o0->id < o1->id ? o0 : o1;
        pair.b = o0->id < o1->id ? o1 : o0;
        pair.trigger = IsTriggerKind(*pair.a) || IsTriggerKind(*pair.b);
        pair.firstContact = static_cast<int>(contacts.size());
        for (; i < manifoldRefs.size() && manifoldRefs[i].key == key; ++i) {
            const btPersistentManifold* manifold =
                dispatcher.getManifoldByIndexInternal(manifoldRefs[i].manifold);
            const bool aIsBody0 = ObjectOf(manifold->getBody0()) == pair.a;
            const float side = aIsBody0 ? 1.0f : -1.0f;
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                if (point.getDistance() > kContactOffset) continue;
                ContactPoint contact;
                contact.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
                // Bullet's normal points from body 1 towards body 0.
                contact.normal = FromBt(point.m_normalWorldOnB) * side;
                contact.separation = point.getDistance();
                contact.impulse = point.getAppliedImpulse();
                contact.thisCollider = aIsBody0 ? ColliderOfPart(*pair.a, point.m_partId0, point.m_index0)
                                                : ColliderOfPart(*pair.a, point.m_partId1, point.m_index1);
                contact.otherCollider = aIsBody0 ? ColliderOfPart(*pair.b, point.m_partId1, point.m_index1)
                                                 : ColliderOfPart(*pair.b, point.m_partId0, point.m_index0);
                const btVector3 impulse = point.m_normalWorldOnB * point.getAppliedImpulse() +
                                          point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                                          point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2;
                pair.impulseOnA += FromBt(impulse) * side;
                if (pair.contactCount == 0) {
                    pair.colliderA = contact.thisCollider;
                    pair.colliderB = contact.otherCollider;
                }
                contacts.push_back(contact);
                ++pair.contactCount;
            }
        }
        pairs.push_back(pair);
    }
}

void PhysicsWorldImpl::Deliver(GameObject* target, Collider* specific, bool trigger, int phase,
                               const Collision* collision, Collider* otherCollider) {
    auto deliverTo = [&](GameObject* object) {
        if (object == nullptr || object->isDestroyed()) return;
        const auto& components = object->components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (c->isDestroyed() || !c->enabled()) continue;
            if (trigger) {
                if (otherCollider == nullptr) continue;
                if (phase == 0) c->OnTriggerEnter(*otherCollider);
                if (phase == 2) c->OnTriggerExit(*otherCollider);
            } else if (phase == 0) {
                c->OnCollisionEnter(*collision);
            } else if (phase == 1) {
                c->OnCollisionStay(*collision);
            } else {
                c->OnCollisionExit(*collision);
            }
        }
    };
    deliverTo(target);
    if (specific != nullptr && &specific->gameObject() != target) deliverTo(&specific->gameObject());
}

void PhysicsWorldImpl::DeliverEvents() {
    // Merge the pairs touching last step with those touching now (both sorted by key).
    delivering = true;
    auto gone = [](const Pair& pair) {
        return pair.a == nullptr || pair.b == nullptr || pair.a->removed || pair.b->removed;
    };
    auto deliverPair = [&](const Pair& pair, int phase) {
        if (gone(pair)) return;
        PhysicsObject& a = *pair.a;
        PhysicsObject& b = *pair.b;
        if (pair.trigger) {
            // The trigger learns which collider entered; the other side learns the trigger.
            Collider* colliderA = pair.colliderA != nullptr ? pair.colliderA : PrimaryCollider(a);
            Collider* colliderB = pair.colliderB != nullptr ? pair.colliderB : PrimaryCollider(b);
            if (phase == 1) return;
            Deliver(a.gameObject, colliderA, true, phase, nullptr, colliderB);
            if (!gone(pair)) Deliver(b.gameObject, colliderB, true, phase, nullptr, colliderA);
            return;
        }
        const bool exiting = phase == 2;
        Collision forA;
        forA.gameObject = b.gameObject;
        forA.collider = pair.colliderB != nullptr ? pair.colliderB : PrimaryCollider(b);
        forA.rigidbody = RigidbodyOf(b);
        forA.relativeVelocity = VelocityOf(b) - VelocityOf(a);
        if (!exiting) {
            forA.impulse = pair.impulseOnA;
            forA.contacts = std::span<const ContactPoint>(contacts.data() + pair.firstContact,
                                                          static_cast<std::size_t>(pair.contactCount));
        }
        Deliver(a.gameObject, pair.colliderA, false, phase, &forA, nullptr);
        if (gone(pair)) return;  // a callback removed one side (and told the other)

        Collision forB;
        forB.gameObject = a.gameObject;
        forB.collider = pair.colliderA != nullptr ? pair.colliderA : PrimaryCollider(a);
        forB.rigidbody = RigidbodyOf(a);
        forB.relativeVelocity = -forA.relativeVelocity;
        if (!exiting) {
            forB.impulse = -pair.impulseOnA;
            flipped.clear();
            for (int i = 0; i < pair.contactCount; ++i) {
                ContactPoint c = contacts[static_cast<std::size_t>(pair.firstContact + i)];
                c.normal = -c.normal;
                std::swap(c.thisCollider, c.otherCollider);
                flipped.push_back(c);
            }
            forB.contacts = std::span<const ContactPoint>(flipped.data(), flipped.size());
        }
        Deliver(b.gameObject, pair.colliderB, false, phase, &forB, nullptr);
    };

    std::size_t i = 0, j = 0;
    while (i < previousPairs.size() || j < pairs.size()) {
        const bool takeOld =
            j >= pairs.size() || (i < previousPairs.size() && previousPairs[i].key < pairs[j].key);
        const bool takeNew =
            i >= previousPairs.size() || (j < pairs.size() && pairs[j].key < previousPairs[i].key);
        if (takeOld) {
            Pair& old = previousPairs[i++];
            if (old.a == nullptr) continue;
            Pair copy = old;
            old.a = old.b = nullptr;
            old.announced = false;
            deliverPair(copy, 2);
        } else if (takeNew) {
            Pair& now = pairs[j++];
            if (now.a == nullptr) continue;
            now.announced = true;
            deliverPair(now, 0);
        } else {
            Pair& old = previousPairs[i++];
            Pair& now = pairs[j++];
            const bool wasTold = old.a != nullptr && old.announced;
            old.a = old.b = nullptr;
            old.announced = false;
            if (now.a == nullptr) continue;
            if (now.colliderA == nullptr) now.colliderA = old.colliderA;
            if (now.colliderB == nullptr) now.colliderB = old.colliderB;
            now.announced = true;
            // A pair dropped by a removal earlier in this step touches afresh.
            deliverPair(now, wasTold ? 1 : 0);
        }
    }
    delivering = false;
    previousPairs.swap(pairs);
    pairs.clear();
    std::erase_if(previousPairs, [](const Pair& p) { return p.a == nullptr; });
    graveyard.clear();
}

void PhysicsWorldImpl::DropPairsWith(PhysicsObject* object) {
    // Whoever was told it touches the object leaving is told it no longer does.
    // During delivery the pairs of this step are still being told; those not yet
    // announced are simply dropped.
    for (auto* list : {&previousPairs, &pairs}) {
        for (Pair& pair : *list) {
            if (pair.a == nullptr || (pair.a != object && pair.b != object)) continue;
            const Pair copy = pair;
            pair.a = pair.b = nullptr;
            pair.announced = false;
            if (!copy.announced) continue;
            PhysicsObject* partner = copy.a == object ? copy.b : copy.a;
            Collider* partnerCollider = copy.a == object ? copy.colliderB : copy.colliderA;
            Collider* leaving = copy.a == object ? copy.colliderA : copy.colliderB;
            if (leaving == nullptr) leaving = PrimaryCollider(*object);
            if (partner == nullptr || partner->removed) continue;
            if (copy.trigger) {
                Deliver(partner->gameObject, partnerCollider, true, 2, nullptr, leaving);
            } else {
                Collision exit;
                exit.gameObject = object->gameObject;
                exit.collider = leaving;
                exit.rigidbody = RigidbodyOf(*object);
                exit.relativeVelocity = VelocityOf(*object) - VelocityOf(*partner);
                Deliver(partner->gameObject, partnerCollider, false, 2, &exit, nullptr);
            }
        }
    }
}

}  // namespace sr
