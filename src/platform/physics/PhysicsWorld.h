#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <span>

#include "platform/core/IEngineSystem.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/RaycastHit.h"

namespace sr {

class Collider;
class Engine;
class Rigidbody;
class WheelCollider;
struct PhysicsWorldImpl;

/// Counters of the last step, for tests and benchmarks.
struct PhysicsStepStats {
    int bodies = 0;          ///< rigid bodies simulated
    int staticColliders = 0; ///< static and trigger objects
    int wheels = 0;          ///< wheel colliders updated
    int contactPairs = 0;    ///< touching pairs reported
};

/// The 3D physics world of a running engine: a Bullet discrete dynamics world
/// with our layers, collision matrix, triggers, queries and wheel colliders.
///
/// Create one per engine (it adds itself as an engine system and removes itself
/// when destroyed; destroy it before the engine). Components find it with
/// `PhysicsWorld::Find(engine())`; colliders, bodies and wheels join it when they
/// become active and leave when they become inactive, including those already
/// active when the world is created.
///
/// Each engine fixed step (after every component's FixedUpdate) runs, in order:
/// pending shape and layer changes; transforms moved by the game pushed to the
/// bodies; wheel colliders (suspension and tyre forces); drag; one Bullet step of
/// exactly dt (no internal sub-steps); poses written back to the transforms;
/// collision and trigger callbacks on the components of both objects. The same
/// inputs give the same results run to run, and a steady scene allocates nothing
/// per step.
///
/// Collision matrix: every pair of layers meets by default; `IgnoreLayerCollision`
/// turns a pair off both ways. Static colliders meet only dynamic bodies and
/// triggers; kinematic bodies meet dynamic bodies and triggers; triggers never
/// meet triggers. Contacts are found at the poses the step starts from, so a
/// callback reports what touched during the step just taken.
///
/// Typical costs on the development machines: one step with two cars on four
/// wheels and twenty kinematic traffic boxes on a 4 km road mesh about 20 us; a
/// ray cast about 1 us.
class PhysicsWorld : public IEngineSystem {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world added to that engine, or null.
    static PhysicsWorld* Find(const Engine& engine);

    Engine& engine() const { return engine_; }

    /// m/s^2, default (0, -9.81, 0).
    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);

    // --- collision matrix ---
    /// Turns collisions between two layers off (or back on), both ways.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    /// The layers that `layer` meets (its row of the matrix).
    LayerMask CollisionMask(int layer) const;

    // --- queries: all skip triggers; directions need not be unit length ---
    /// Closest hit of a ray within maxDistance on the mask's layers. A ray that
    /// starts inside a collider does not hit that collider.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = kInfinity, LayerMask layerMask = PhysicsLayers::kDefaultQueryMask);
    /// The same ray, never hitting the colliders of `ignore` (a car probing from inside itself).
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 LayerMask layerMask, const Rigidbody* ignore);
    /// One ray of a group cast together (see RaycastGroup).
    struct GroupRay {
        Vector3 origin{0.0f};
        Vector3 direction{0.0f, -1.0f, 0.0f};
        float maxDistance = 0.0f;
        LayerMask layerMask = PhysicsLayers::kDefaultQueryMask;
    };
    /// Rays that lie close together, such as the wheels of one car, each answered as
    /// Raycast with `ignore` answers it, but with one broadphase search for the box
    /// around them all. `hits` takes one entry per ray; no collider means no hit.
    void RaycastGroup(std::span<const GroupRay> rays, std::span<RaycastHit> hits, const Rigidbody* ignore);
    /// Every hit along the ray (at most one per body), nearest first, written to
    /// `hits`; returns how many were written (at most hits.size()).
    int RaycastAll(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> hits,
                   float maxDistance = kInfinity, LayerMask layerMask = PhysicsLayers::kDefaultQueryMask);
    /// Sweeps a sphere of `radius` from `origin` along `direction`; the first
    /// collider it touches within maxDistance. Colliders the sphere overlaps at the
    /// start are not reported.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance = kInfinity, LayerMask layerMask = PhysicsLayers::kDefaultQueryMask,
                    const Rigidbody* ignore = nullptr);
    /// True when a sphere there would overlap a collider on the mask's layers.
    bool CheckSphere(const Vector3& center, float radius, LayerMask layerMask = PhysicsLayers::kDefaultQueryMask);
    /// True when a box (half extents, world rotation) would overlap a collider.
    bool CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                  LayerMask layerMask = PhysicsLayers::kDefaultQueryMask);
    /// Colliders overlapping a sphere, written to `results` in a fixed order;
    /// returns how many were written.
    int OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                      LayerMask layerMask = PhysicsLayers::kDefaultQueryMask);

    /// One fixed step; the engine calls it. `Step` does the same without an engine loop.
    void OnPhysicsStep(Engine& engine, float dt) override;
    void Step(float dt);

    const PhysicsStepStats& lastStepStats() const { return stats_; }

    // --- used by the physics components themselves ---
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Register(WheelCollider& wheel);
    void Unregister(WheelCollider& wheel);
    /// A collider's shape or a body's settings changed: rebuild before the next step or query.
    void MarkStructureChanged() { structureDirty_ = true; }
    /// Applies pending shape and body changes now (forces and queries call it first).
    void SyncIfNeeded() {
        if (!structureDirty_) return;
        structureDirty_ = false;
        SyncStructureNow();
    }
    PhysicsWorldImpl& impl() { return *impl_; }

private:
    void FindExistingComponents();
    void SyncStructureNow();

    Engine& engine_;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<PhysicsWorldImpl> impl_;
    PhysicsStepStats stats_{};
    bool structureDirty_ = true;
};

}  // namespace sr
