/*
 * Forwards each add and remove to Bullet's world while counting them, and uses the count to know
 * when the cached list of non-static objects is out of date. The box refresh then walks that list
 * instead of the whole world, and passes over boxes marked as refreshed in the current step. The
 * kinematic bookkeeping runs over Bullet's non-static bodies and leaves a mark on the record of
 * each one it skips, so that a reader of the velocity can tell.
 */
#include "platform/physics/PhysicsDynamicsWorld.h"

#include "platform/physics/PhysicsWorldImpl.h"

namespace sr {

void PhysicsDynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    // The count only has to differ after a change, so it does no harm that Bullet's addRigidBody
    // comes back through addCollisionObject and one body counts twice.
    ++objectChanges_;
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
}

void PhysicsDynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    ++objectChanges_;
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void PhysicsDynamicsWorld::addRigidBody(btRigidBody* body) {
    ++objectChanges_;
    btDiscreteDynamicsWorld::addRigidBody(body);
}

void PhysicsDynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    ++objectChanges_;
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void PhysicsDynamicsWorld::removeRigidBody(btRigidBody* body) {
    ++objectChanges_;
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

const std::vector<btCollisionObject*>& PhysicsDynamicsWorld::Unstatic() {
    // The stored count starts at all ones, so the first call builds the list even when nothing was
    // ever added.
    if (unstaticChanges_ == objectChanges_) return unstatic_;
    unstatic_.clear();
    // Room for every object: bodies coming and going in play then never grow the list.
    const auto objects = static_cast<std::size_t>(m_collisionObjects.size());
    if (unstatic_.capacity() < objects) unstatic_.reserve(2 * objects);
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        if (!m_collisionObjects[i]->isStaticObject()) unstatic_.push_back(m_collisionObjects[i]);
    }
    unstaticChanges_ = objectChanges_;
    return unstatic_;
}

void PhysicsDynamicsWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        for (int i = 0; i < m_collisionObjects.size(); ++i) RefreshBox(m_collisionObjects[i]);
        return;
    }
    for (btCollisionObject* object : Unstatic()) {
        if (object->isActive()) RefreshBox(object);
    }
}

void PhysicsDynamicsWorld::RefreshBox(btCollisionObject* object) {
    const PhysicsObject* record = PhysicsWorldImpl::ObjectOf(object);
    // The mark speaks for the record's main object only: a query copy, or a body the solver moves,
    // still gets its box from Bullet.
    const bool fresh = record != nullptr && record->boxRefreshedInStep == step_ && record->object.get() == object &&
                       object->isStaticOrKinematicObject();
    if (!fresh) updateSingleAabb(object);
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
        // Written on every pass, so a body that comes back within reach loses the mark in the same
        // step its velocity is saved again.
        if (record != nullptr) record->kinematicSaveSkipped = skip;
        if (!skip) body->saveKinematicState(timeStep);
    }
}

}  // namespace sr
