#pragma once

namespace sr {

/// Surface of a collider. Bullet combines two touching surfaces by multiplying
/// their frictions and their bouncinesses (so two default surfaces grip with 0.36
/// and do not bounce).
struct PhysicsMaterial {
    float friction = 0.6f;    ///< Coulomb friction coefficient, >= 0 (ice ~0.05, rubber on asphalt ~1)
    float bounciness = 0.0f;  ///< restitution 0..1: 0 absorbs an impact, 1 bounces back fully
};

}  // namespace sr
