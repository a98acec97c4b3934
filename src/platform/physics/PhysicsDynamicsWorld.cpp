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

}  // namespace sr
