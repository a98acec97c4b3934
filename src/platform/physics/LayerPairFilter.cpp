#include "platform/physics/LayerPairFilter.h"

#include "platform/physics/PhysicsWorldImpl.h"

namespace sr {

namespace {

/// Triggers riding on a body move with it; kinematic bodies move by the game.
bool IsMoving(const PhysicsObject& o) {
    return o.kind == PhysicsObject::Kind::Body ||
           (o.kind == PhysicsObject::Kind::Trigger && o.body != nullptr);
}

}  // namespace

bool LayerPairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const PhysicsObject* a = PhysicsWorldImpl::ObjectOf(object0);
    const PhysicsObject* b = PhysicsWorldImpl::ObjectOf(object1);
    if (a == nullptr || b == nullptr || a->removed || b->removed) return false;
    if (!PhysicsWorldImpl::MakesContacts(object0) || !PhysicsWorldImpl::MakesContacts(object1)) return false;
    if ((matrix_[static_cast<std::size_t>(a->layer)] & PhysicsLayers::Mask(b->layer)) == 0) return false;
    if (a->body != nullptr && a->body == b->body) return false;  // a trigger riding on its own body
    const bool triggerA = PhysicsWorldImpl::IsTriggerKind(*a);
    const bool triggerB = PhysicsWorldImpl::IsTriggerKind(*b);
    if (triggerA && triggerB) return false;
    if (triggerA || triggerB) {
        // A trigger needs something moving on one side.
        return IsMoving(*a) || IsMoving(*b);
    }
    return PhysicsWorldImpl::IsDynamic(*a) || PhysicsWorldImpl::IsDynamic(*b);
}

}  // namespace sr
