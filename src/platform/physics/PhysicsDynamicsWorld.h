#pragma once

#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace sr {

/// Bullet's dynamics world with pieces of its step left out where they cannot change
/// anything. Internal to the physics layer.
///
/// - The box refresh skips the kinematic objects whose boxes the physics world refreshed
///   itself as it pushed their poses in (the traffic, moved every step): nothing moves
///   them between that push and the refresh, so Bullet's second look found the same box.
/// - The box refresh reads only the objects that can be awake: a static object (a road
///   piece, a wall, a query's copy of either) is put to sleep as it enters the world
///   (see `PhysicsWorldImpl::AddToWorld`) and nothing wakes it, so Bullet's look at every
///   object found hundreds asleep each step. The others are read in Bullet's own order.
/// - The kinematic bookkeeping (a kinematic body's velocity from its last two poses)
///   skips bodies out of reach (`PhysicsObject::outOfReach`): no contact can use that
///   velocity, and `Rigidbody` works it out from the same two poses when it is read.
class PhysicsDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    /// Counts the steps; a box marked with the current count is fresh.
    void BeginStep() { ++step_; }
    std::uint64_t step() const { return step_; }

    void updateAabbs() override;
    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void saveKinematicState(btScalar timeStep) override;

    /// The time step of the last kinematic bookkeeping (s).
    btScalar kinematicStep() const { return kinematicStep_; }

private:
    /// The objects of the world that are not static, in the world's order, made again
    /// after objects came or went.
    const std::vector<btCollisionObject*>& Unstatic();
    /// Bullet's box refresh of one object, unless the pose push refreshed it this step.
    void RefreshBox(btCollisionObject* object);

    std::uint64_t step_ = 1;
    std::uint64_t objectChanges_ = 0;    ///< objects added or removed, ever
    std::uint64_t unstaticChanges_ = ~std::uint64_t{0};  ///< `objectChanges_` when `unstatic_` was made
    std::vector<btCollisionObject*> unstatic_;
    btScalar kinematicStep_ = 0;
};

}  // namespace sr
