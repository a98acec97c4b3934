#pragma once

#include <cstdint>

#include <btBulletDynamicsCommon.h>

namespace sr {

/// Bullet's dynamics world, leaving out of its step's box refresh the kinematic objects
/// whose boxes the physics world refreshed itself as it pushed their poses in (the
/// traffic, moved every step): nothing moves them between that push and the refresh,
/// so Bullet's second look found the same box. Internal to the physics layer.
class PhysicsDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    /// Counts the steps; a box marked with the current count is fresh.
    void BeginStep() { ++step_; }
    std::uint64_t step() const { return step_; }

    void updateAabbs() override;

private:
    std::uint64_t step_ = 1;
};

}  // namespace sr
