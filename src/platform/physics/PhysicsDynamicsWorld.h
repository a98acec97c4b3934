#pragma once

#include <cstdint>

#include <btBulletDynamicsCommon.h>

namespace sr {

/// Bullet's dynamics world with two pieces of its step left out where they cannot change
/// anything. Internal to the physics layer.
///
/// - The box refresh skips the kinematic objects whose boxes the physics world refreshed
///   itself as it pushed their poses in (the traffic, moved every step): nothing moves
///   them between that push and the refresh, so Bullet's second look found the same box.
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
    void saveKinematicState(btScalar timeStep) override;

    /// The time step of the last kinematic bookkeeping (s).
    btScalar kinematicStep() const { return kinematicStep_; }

private:
    std::uint64_t step_ = 1;
    btScalar kinematicStep_ = 0;
};

}  // namespace sr
