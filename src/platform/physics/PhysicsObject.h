#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"

namespace sr {

class Collider;
class GameObject;
class Rigidbody;
class WheelCollider;

/// The world's record of one Bullet collision object: a rigid body (with the
/// compound of its colliders) or a collider standing on its own (static, or a
/// trigger). Internal to the physics layer.
struct PhysicsObject {
    enum class Kind { Body, StaticCollider, Trigger };

    Kind kind = Kind::StaticCollider;
    int id = 0;                        ///< creation order; orders pairs and events deterministically
    GameObject* gameObject = nullptr;  ///< the object whose transform the Bullet object follows
    Rigidbody* body = nullptr;         ///< Body: the body; Trigger: the body it rides on, if any
    Collider* collider = nullptr;      ///< StaticCollider and Trigger: the collider

    std::unique_ptr<btCollisionObject> object;  ///< a btRigidBody for a Body
    /// StaticCollider with a query shape: the object queries see, in the same place as
    /// `object`, which then only makes contacts. It never makes contacts itself.
    std::unique_ptr<btCollisionObject> queryObject;
    std::unique_ptr<btCompoundShape> compound;  ///< Body: children in `members` order
    /// Body with a single collider: that collider's shape moved into the body frame
    /// (used instead of the compound).
    std::unique_ptr<btCollisionShape> singleShape;
    std::vector<Collider*> members;      ///< Body: compound children
    std::vector<WheelCollider*> wheels;  ///< Body: its wheel colliders

    /// Body: body frame (centre of mass, principal axes) in the object's frame.
    /// Colliders: the shape's pose in the collider object's frame (its centre).
    btTransform localFrame = btTransform::getIdentity();

    int layer = 0;  ///< layer the broadphase entry was made with
    /// The object whose layer that was (see `PhysicsWorldImpl::LayerSourceOf`), as the entry
    /// was made: the step compares its layer with `layer` alone. Null: layer 0.
    const GameObject* layerSource = nullptr;
    bool inWorld = false;
    bool dynamic = false;          ///< Body and not kinematic
    Vector3 syncedPosition{0.0f};  ///< transform pose when last pushed or written
    Quaternion syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// The transform's hierarchy change count when a collider without a body was last
    /// checked; while it holds, the pose has not been touched and need not be recomputed.
    std::uint64_t checkedChangeCount = ~std::uint64_t{0};
    Vector3 stepStartVelocity{0.0f};  ///< for collision callbacks
    /// The world's step count when this step's pose push refreshed the object's box
    /// (see `PhysicsDynamicsWorld`).
    std::uint64_t boxRefreshedInStep = 0;
    /// Kinematic body out of reach (see `Rigidbody::SetOutOfReach`), as pushed this step.
    bool outOfReach = false;
    /// Bullet left out this body's kinematic bookkeeping in the last step: its velocity
    /// is the motion from its interpolation pose to its pose, worked out when read.
    bool kinematicSaveSkipped = false;
    bool removed = false;
    bool rebuild = false;  ///< Body: compound and mass properties to be rebuilt
    /// Body on wheels: at the start of this step every wheel stands on the ground and the
    /// whole of the body's shape lies clearly above it, so the body cannot touch the road
    /// during the step and its contact tests against the road are left out.
    bool clearOfRoad = false;

    btRigidBody* rigidBody() const {
        return kind == Kind::Body ? static_cast<btRigidBody*>(object.get()) : nullptr;
    }
};

}  // namespace sr
