#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace sr {

namespace {

int ValidLayerOr0(int layer) { return layer >= 0 && layer < PhysicsLayers::kCount ? layer : 0; }

/// m beyond the body's box that a triangle must stay clear by for the body's test against
/// its sheet to be left out: well past the margins Bullet adds to the box it searches the
/// sheet with (the sheet's own margin is added on top).
constexpr float kSheetClearance = 0.5f;

/// m by which every part's box must reach into the sheet's box: Bullet drops a part's test
/// (and makes it anew, in another order, later) once the part's box leaves the sheet's.
constexpr float kSheetBoxOverlap = 0.1f;

/// A static collider that makes contacts as a bare triangle sheet (no solid behind it).
bool IsBareSheet(const PhysicsObject& o) {
    return o.kind == PhysicsObject::Kind::StaticCollider && o.collider != nullptr && o.object != nullptr &&
           PhysicsWorldImpl::MakesContacts(o.object.get()) && o.object->getCollisionShape()->isConcave();
}

}  // namespace

// --- life --------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& owner)
    : owner(owner),
      dispatcher(&configuration, *this),
      world(&dispatcher, &broadphase, &solver, &configuration),
      pairFilter(matrix) {
    matrix.fill(PhysicsLayers::kAllLayers);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
    dispatcher.setNearCallback(&PhysicsWorldImpl::NearCallback);
    // Static objects never move by themselves; moved ones are refreshed explicitly.
    world.setForceUpdateAllAabbs(false);
    // A moved box only updates its leaf; the pairs are found once a step for all moved
    // boxes together (one tree against tree), not by a tree search for each box at once.
    broadphase.m_deferedcollide = true;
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

void PhysicsWorldImpl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                    const btDispatcherInfo& info) {
    const auto* object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const PhysicsObject* a = ObjectOf(object0);
    const PhysicsObject* b = ObjectOf(object1);
    auto onRoad = [](const PhysicsObject* o) {
        return o != nullptr && o->kind == PhysicsObject::Kind::StaticCollider && o->layer == PhysicsLayers::kRoad;
    };
    auto clear = [](const PhysicsObject* o) { return o != nullptr && o->clearOfRoad; };
    if ((clear(a) && onRoad(b)) || (clear(b) && onRoad(a))) {
        // Nothing can touch: drop what the pair held (its contacts are stale), so the solver
        // sees none, and make nothing new. The test comes back when the body nears the road.
        if (pair.m_algorithm != nullptr) {
            pair.m_algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    PhysicsWorldImpl& impl = static_cast<Dispatcher&>(dispatcher).impl;
    if (impl.leaveOutFarSheets && info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE &&
        impl.SheetOutOfReach(pair)) {
        ++impl.sheetTestsLeftOut;
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool PhysicsWorldImpl::SheetOutOfReach(const btBroadphasePair& pair) {
    // The pair's tests are made on its first step: only after that can a step be left out
    // without making them later, in another order.
    if (pair.m_algorithm == nullptr) return false;
    const auto* object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const PhysicsObject* a = ObjectOf(object0);
    const PhysicsObject* b = ObjectOf(object1);
    if (a == nullptr || b == nullptr) return false;
    if (IsBareSheet(*a)) std::swap(a, b);
    if (!IsDynamic(*a) || !IsBareSheet(*b) || a->object == nullptr) return false;
    const btCollisionObject& body = *a->object;
    const btCollisionObject& sheet = *b->object;

    // One test a convex part of the body, each with its one manifold, none holding a contact.
    const btCollisionShape* shape = body.getCollisionShape();
    const auto* compound = shape->isCompound() ? static_cast<const btCompoundShape*>(shape) : nullptr;
    const int parts = compound != nullptr ? compound->getNumChildShapes() : 1;
    if (compound == nullptr && !shape->isConvex()) return false;
    pairManifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(pairManifolds);
    if (pairManifolds.size() != parts) return false;
    for (int i = 0; i < pairManifolds.size(); ++i) {
        if (pairManifolds[i]->getNumContacts() > 0) return false;
    }

    const btTransform& bodyPose = body.getWorldTransform();
    const btTransform& sheetPose = sheet.getWorldTransform();
    btVector3 sheetLo, sheetHi;
    sheet.getCollisionShape()->getAabb(sheetPose, sheetLo, sheetHi);
    const btVector3 overlap(kSheetBoxOverlap, kSheetBoxOverlap, kSheetBoxOverlap);
    sheetLo += overlap;
    sheetHi -= overlap;
    for (int i = 0; compound != nullptr && i < parts; ++i) {
        const btCollisionShape* part = compound->getChildShape(i);
        if (!part->isConvex()) return false;
        btVector3 lo, hi;
        part->getAabb(bodyPose * compound->getChildTransform(i), lo, hi);
        if (!TestAabbAgainstAabb2(lo, hi, sheetLo, sheetHi)) return false;
    }
    if (compound == nullptr) {
        btVector3 lo, hi;
        shape->getAabb(bodyPose, lo, hi);
        if (!TestAabbAgainstAabb2(lo, hi, sheetLo, sheetHi)) return false;
    }

    // The body's box in the sheet's frame, grown well past what Bullet searches the sheet with.
    btVector3 lo, hi;
    shape->getAabb(sheetPose.inverse() * bodyPose, lo, hi);
    const float reach = kSheetClearance + sheet.getCollisionShape()->getMargin();
    const btVector3 grow(reach, reach, reach);
    return !b->collider->QueryBoxMayMeet(FromBt(lo - grow), FromBt(hi + grow));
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

const GameObject* PhysicsWorldImpl::LayerSourceOf(const PhysicsObject& object) {
    if (object.kind == PhysicsObject::Kind::Body) {
        // A body collides as the layer of its first collider (the car's colliders
        // carry the car's layer even when its root object does not).
        return !object.members.empty() ? &object.members.front()->gameObject() : object.gameObject;
    }
    return object.collider != nullptr ? &object.collider->gameObject() : nullptr;
}

int PhysicsWorldImpl::LayerOf(const PhysicsObject& object) const {
    const GameObject* source = LayerSourceOf(object);
    return ValidLayerOr0(source != nullptr ? source->layer() : 0);
}

void PhysicsWorldImpl::AddToWorld(PhysicsObject& object) {
    if (object.inWorld || object.object == nullptr) return;
    object.layer = LayerOf(object);
    object.layerSource = LayerSourceOf(object);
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

}  // namespace sr
