#pragma once

#include <span>

#include "platform/core/MathTypes.h"

namespace sr {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One contact point of a collision, seen from the object receiving the callback.
struct ContactPoint {
    Vector3 point{0.0f};     ///< world point midway between the two surfaces
    Vector3 normal{0.0f};    ///< unit normal pointing from the other object towards this one
    float separation = 0.0f; ///< distance between the surfaces, negative while they overlap (m)
    float impulse = 0.0f;    ///< normal impulse the solver applied at this point during the step (N s, >= 0)
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A collision passed to `Component::OnCollisionEnter/Stay/Exit`. Everything is
/// seen from the receiving object: `collider`, `rigidbody` and `gameObject` are
/// the other side's. The contacts live in the world's buffer and are valid only
/// during the callback: copy what must be kept.
struct Collision {
    GameObject* gameObject = nullptr;  ///< the other object (the rigidbody's object when it has one)
    Collider* collider = nullptr;      ///< the other collider (that of the first contact)
    Rigidbody* rigidbody = nullptr;    ///< the other body, null for a static collider
    /// Velocity of the other body minus that of this one, both taken before the
    /// step that produced the contact (m/s); its length is the impact speed.
    Vector3 relativeVelocity{0.0f};
    /// Sum of the impulses the other object applied to this one over the contact
    /// points in the step: normal and friction parts (N s). At rest it is about
    /// m g dt; in a crash its length grows with the change of momentum.
    Vector3 impulse{0.0f};
    std::span<const ContactPoint> contacts;  ///< empty for an exit

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
    Transform* transform() const;
};

}  // namespace sr
