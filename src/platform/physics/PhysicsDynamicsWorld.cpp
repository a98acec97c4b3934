#include "platform/physics/PhysicsDynamicsWorld.h"

#include "platform/physics/PhysicsWorldImpl.h"

namespace sr {

void PhysicsDynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
        const PhysicsObject* record = PhysicsWorldImpl::ObjectOf(object);
        const bool fresh = record != nullptr && record->boxRefreshedInStep == step_ &&
                           record->object.get() == object && object->isStaticOrKinematicObject();
        if (!fresh) updateSingleAabb(object);
    }
}

void PhysicsDynamicsWorld::saveKinematicState(btScalar timeStep) {
    kinematicStep_ = timeStep;
    // Only the moving bodies: the world files every body as static or moving as it is added,
    // after its settings (see `PhysicsWorldImpl::AddToWorld`), and each body's bookkeeping
    // is its own, so their order does not matter.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
        PhysicsObject* record = PhysicsWorldImpl::ObjectOf(body);
        const bool skip = record != nullptr && record->outOfReach;
        if (record != nullptr) record->kinematicSaveSkipped = skip;
        if (!skip) body->saveKinematicState(timeStep);
    }
}

}  // namespace sr
