#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collision.h"
#include "platform/physics/LayerPairFilter.h"
#include "platform/physics/PhysicsBroadphase.h"
#include "platform/physics/PhysicsDynamicsWorld.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/WheelTyreSolver.h"

namespace sr {

class Collider;
class PhysicsWorld;
class Rigidbody;
class WheelCollider;

/// Bullet side of the `PhysicsWorld`. Internal to the physics layer.
struct PhysicsWorldImpl {
    explicit PhysicsWorldImpl(PhysicsWorld& owner);
    ~PhysicsWorldImpl();

    /// Bullet's dispatcher, knowing the world it dispatches for (its pair callback is static).
    struct Dispatcher : btCollisionDispatcher {
        Dispatcher(btCollisionConfiguration* configuration, PhysicsWorldImpl& impl)
            : btCollisionDispatcher(configuration), impl(impl) {}
        PhysicsWorldImpl& impl;
    };

    PhysicsWorld& owner;
    std::array<LayerMask, PhysicsLayers::kCount> matrix{};
    btDefaultCollisionConfiguration configuration;
    Dispatcher dispatcher;
    PhysicsBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PhysicsDynamicsWorld world;
    LayerPairFilter pairFilter;

    std::vector<Collider*> colliders;   ///< registered, in registration order
    std::vector<Rigidbody*> bodies;
    std::vector<WheelCollider*> wheels;
    std::vector<std::unique_ptr<PhysicsObject>> objects;  ///< in creation order
    /// Removed records wait here until the end of the step, so callbacks in
    /// flight never see freed memory.
    std::vector<std::unique_ptr<PhysicsObject>> graveyard;
    int nextObjectId = 1;

    // --- contact tracking (buffers reused every step) ---
    struct ManifoldRef {
        std::uint64_t key;
        int manifold;
    };
    struct Pair {
        std::uint64_t key = 0;
        PhysicsObject* a = nullptr;  ///< lower id
        PhysicsObject* b = nullptr;
        bool trigger = false;
        int firstContact = 0;  ///< in `contacts`, seen from a
        int contactCount = 0;
        Vector3 impulseOnA{0.0f};
        Collider* colliderA = nullptr;  ///< collider of a in the first contact
        Collider* colliderB = nullptr;
        bool announced = false;  ///< both sides were told they touch (enter or stay delivered)
    };
    std::vector<ManifoldRef> manifoldRefs;
    std::vector<Pair> pairs;          ///< touching this step, sorted by key
    std::vector<Pair> previousPairs;  ///< touching last step
    std::vector<ContactPoint> contacts;      ///< seen from each pair's a
    std::vector<ContactPoint> flipped;       ///< scratch: one pair seen from b
    std::vector<btBroadphaseProxy*> nearbyProxies;      ///< scratch of a group raycast
    std::vector<PhysicsWorld::GroupRay> wheelRays;       ///< scratch: one body's wheel rays
    std::vector<RaycastHit> wheelHits;
    btManifoldArray pairManifolds;  ///< scratch: the contact manifolds of one pair
    bool delivering = false;

    /// Whether a body's pair with a bare sheet of triangles (a track's walls) is left out
    /// of a step while no triangle is near the body (see `SheetOutOfReach`); off only to
    /// compare with Bullet's full test.
    bool leaveOutFarSheets = true;
    std::uint64_t sheetTestsLeftOut = 0;  ///< pairs so left out, over the world's life

    // --- structure ---
    void SyncStructure();
    PhysicsObject& CreateObject(PhysicsObject::Kind kind);
    void DestroyObject(PhysicsObject* object);
    void AddToWorld(PhysicsObject& object);
    void RemoveFromWorld(PhysicsObject& object);
    Rigidbody* FindBodyFor(const GameObject& gameObject) const;
    void EnsureBodyObject(Rigidbody& body);
    void RebuildBody(Rigidbody& body);
    void ApplyBodySettings(Rigidbody& body);
    void ApplyActivation(Rigidbody& body);
    void PlaceCollider(Collider& collider);
    void DetachCollider(Collider& collider);
    bool NeedsShape(const Collider& collider) const;
    void BuildShape(Collider& collider);
    int LayerOf(const PhysicsObject& object) const;
    /// The object whose layer `object` collides as (null: layer 0).
    static const GameObject* LayerSourceOf(const PhysicsObject& object);

    // --- step ---
    void PushTransforms(float dt);
    void UpdateWheels(float dt);
    /// The suspension ray of a wheel: from the top of the fully compressed wheel to the
    /// bottom of the fully extended one, along -up of its body (`up`, world).
    PhysicsWorld::GroupRay GroundRayOf(WheelCollider& wheel, const Vector3& up) const;
    /// One wheel's step in three parts, so that the tyres of a body's wheels are solved
    /// side by side (see PhysicsWorldWheels.cpp): the suspension and the tyre's inputs
    /// from the ground ray, the tyre's sub-steps, and the forces and the wheel's state.
    struct WheelStep;
    void BeginWheel(WheelCollider& wheel, PhysicsObject& bodyObject, float dt, const Vector3& bodyVelocity,
                    const Vector3& up, const RaycastHit& ground, WheelStep& step, WheelTyreSolver::Input& in);
    static void SolveTyres(std::span<WheelStep> steps, std::span<WheelTyreSolver::Input> inputs,
                           std::span<WheelTyreSolver::Output> outputs);
    void EndWheel(WheelCollider& wheel, PhysicsObject& bodyObject, float dt, const Vector3& up,
                  const RaycastHit& ground, const WheelStep& step, const WheelTyreSolver::Output& out);
    void ComputeSprungMasses(PhysicsObject& bodyObject);
    /// Whether a body whose wheels have just been updated stands clear of the road (see
    /// `PhysicsObject::clearOfRoad`).
    bool StandsClearOfRoad(const PhysicsObject& bodyObject, float dt) const;
    /// Bullet's pair dispatch, leaving out a body clear of the road against the road's pieces.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    /// Whether Bullet's test of a dynamic body against a bare sheet of triangles would change
    /// nothing this step: the pair's tests are all made (one a part of the body's shape) and
    /// hold no contact, every part's box still meets the sheet's box (so none is dropped),
    /// and no triangle stands near the body's box, so none would be tested.
    bool SheetOutOfReach(const btBroadphasePair& pair);
    void PullTransforms();
    void CollectContacts();
    void DeliverEvents();
    void DropPairsWith(PhysicsObject* object);
    void Deliver(GameObject* target, Collider* specific, bool trigger, int phase, const Collision* collision,
                 Collider* otherCollider);

    // --- helpers ---
    /// The collider behind a part Bullet reports: `part` >= 0 is a triangle of a
    /// mesh (the body's first mesh collider), otherwise `index` is the compound child.
    Collider* ColliderOfPart(const PhysicsObject& object, int part, int index) const;
    Collider* PrimaryCollider(const PhysicsObject& object) const;
    Rigidbody* RigidbodyOf(const PhysicsObject& object) const;
    Vector3 VelocityOf(const PhysicsObject& object) const;
    static PhysicsObject* ObjectOf(const btCollisionObject* object);
    /// A collider with a separate query shape splits its roles over two Bullet objects:
    /// one only queries see, one only contacts use. Any other object plays both.
    static bool SeenByQueries(const btCollisionObject* object);
    static bool MakesContacts(const btCollisionObject* object);
    /// Bullet user index values that mark an object's role when a collider splits them.
    static constexpr int kBothRoles = 0;
    static constexpr int kQueriesOnly = 1;
    static constexpr int kContactsOnly = 2;
    static bool IsTriggerKind(const PhysicsObject& o) { return o.kind == PhysicsObject::Kind::Trigger; }
    /// Dynamic: a body that forces move. Kinematic bodies and static colliders are not.
    static bool IsDynamic(const PhysicsObject& o) { return o.kind == PhysicsObject::Kind::Body && o.dynamic; }
};

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace sr
