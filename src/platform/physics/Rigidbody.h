#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

class btRigidBody;

namespace sr {

class PhysicsWorld;
class WheelCollider;
struct PhysicsObject;

/// How `Rigidbody::AddForce` and friends interpret their vector.
enum class ForceMode {
    Force,           ///< N (N m for torques), spread over the next step: dv = F / m * dt
    Acceleration,    ///< m/s^2 (rad/s^2), over the next step, whatever the mass: dv = a * dt
    Impulse,         ///< N s (N m s), at once: dv = J / m
    VelocityChange,  ///< m/s (rad/s), at once, whatever the mass
};

/// Axes a body may not move along or turn about (world axes), combinable with `|`.
enum RigidbodyConstraints : std::uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

/// A rigid body simulated by the `PhysicsWorld`. Its shape is the compound of the
/// colliders on its object and its children (down to any child that has a
/// rigidbody of its own). After every physics step the world writes the body's
/// pose to the object's transform; moving the transform yourself teleports the
/// body (velocities kept).
///
/// Kinematic bodies are moved by the game, not by forces: `MovePosition` /
/// `MoveRotation` move one with a velocity (it pushes dynamic bodies out of the
/// way and reports that velocity), while setting the transform teleports it with
/// zero velocity. Kinematic bodies meet only dynamic bodies and triggers.
///
/// The body collides as the layer of its first collider's object (a car's root
/// may sit on another layer than its colliders) and with the friction and
/// bounciness of that collider. A body with a single convex collider is
/// simulated with that shape alone; several colliders make a compound, which
/// Bullet allocates a little memory for whenever it starts touching something new.
///
/// Units: kg, m, s, radians. Velocities and forces are in world space unless the
/// name says relative.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    /// kg; values below 1e-4 are raised to it (a zero mass would be static).
    void SetMass(float mass);

    /// Linear drag: every step the velocity is scaled by 1 / (1 + drag * dt). Default 0.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    /// Angular drag, applied the same way to the angular velocity. Default 0.05.
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);

    /// Centre of mass in the object's local frame. Computed from the colliders
    /// (volume-weighted centroid) until set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& localCenter);
    /// Back to the centre computed from the colliders.
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    /// Principal moments of inertia (kg m^2) about the axes given by
    /// `inertiaTensorRotation` (relative to the object) through the centre of mass.
    /// Computed from the colliders and the mass until set.
    Vector3 inertiaTensor() const;
    void SetInertiaTensor(const Vector3& principalMoments);
    Quaternion inertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternion& rotation);
    /// Back to the tensor (and rotation) computed from the colliders.
    void ResetInertiaTensor();

    /// Largest angular speed the body may reach (rad/s). Default 7.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    std::uint32_t constraints() const { return constraints_; }
    void SetConstraints(std::uint32_t constraints);

    /// A resting body may sleep (stop simulating) until something touches it.
    /// A body carrying wheel colliders never sleeps.
    bool sleepingAllowed() const { return sleepingAllowed_; }
    void SetSleepingAllowed(bool allowed);
    bool IsSleeping() const;
    void WakeUp();

    /// A kinematic body that nothing dynamic can reach during the next steps (the
    /// traffic far from every driven car): it moves as before, but the physics step
    /// leaves out its velocity bookkeeping, which `velocity` then works out from the
    /// same poses when asked. Results are the same either way; a dynamic body ignores it.
    bool outOfReach() const { return outOfReach_; }
    void SetOutOfReach(bool outOfReach) { outOfReach_ = outOfReach; }

    /// Velocity of the centre of mass (m/s). For a kinematic body: its motion in
    /// the last step (from `MovePosition`), read-only.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    /// Angular velocity (rad/s, world axes; a positive y turns right).
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// `AddForce` with the vector in the object's local frame.
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
    /// A force at a world point: the push plus the torque about the centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    /// Velocity of the body at a world point (m/s).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    /// The same, for a point in the object's local frame.
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

    /// Pose of the object as the physics world sees it.
    Vector3 position() const;
    Quaternion rotation() const;
    /// Kinematic: moves to `position` during the next step, with the velocity that
    /// takes it there. Dynamic: teleports at the next step (velocity kept).
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    /// Wheel colliders attached to this body (maintained by the world).
    int wheelCount() const { return wheelCount_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;

    btRigidBody* SyncedBody();
    /// The velocities of a kinematic body whose bookkeeping the last step left out, each
    /// as Bullet's bookkeeping works it out; false when Bullet's own are current. The
    /// linear one alone is far cheaper than both (no rotation between the poses).
    bool DeferredKinematicVelocity(Vector3& linear) const;
    bool DeferredKinematicAngularVelocity(Vector3& angular) const;
    /// The body whose kinematic bookkeeping the last step left out; null otherwise.
    const btRigidBody* KinematicSaveSkipped() const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    bool sleepingAllowed_ = true;
    bool outOfReach_ = false;
    std::uint32_t constraints_ = kFreezeNone;

    bool centerOfMassSet_ = false;
    bool inertiaSet_ = false;
    Vector3 centerOfMass_{0.0f};  ///< in use (set or computed)
    Vector3 inertia_{1.0f};       ///< in use (set or computed)
    Quaternion inertiaRotation_{1.0f, 0.0f, 0.0f, 0.0f};

    // Held while no world simulates the body, applied when it joins one.
    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};

    bool hasMoveTarget_ = false;
    bool hasRotateTarget_ = false;
    Vector3 moveTarget_{0.0f};
    Quaternion rotateTarget_{1.0f, 0.0f, 0.0f, 0.0f};

    PhysicsWorld* world_ = nullptr;
    PhysicsObject* object_ = nullptr;
    int wheelCount_ = 0;
    bool massPropertiesDirty_ = true;
    bool settingsDirty_ = true;
};

}  // namespace sr
