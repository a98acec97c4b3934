#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/PhysicsMaterial.h"

class btCollisionShape;
class btTransform;

namespace sr {

class PhysicsWorld;
class SheetRayIndex;
class Rigidbody;
struct PhysicsObject;

/// Base of every collider. A collider on an object with a `Rigidbody` on it or on
/// one of its parents is part of that body (all such colliders together form one
/// compound shape that moves with the body); a collider with no body above it is
/// static. A trigger collider has no physical response: it reports
/// `OnTriggerEnter/Exit` instead of collisions and is skipped by every query.
///
/// The collider's shape is taken from its settings and the object's scale when it
/// becomes active; changing `center`, the size or `isTrigger` rebuilds it before
/// the next physics step. The object's layer (`GameObject::layer()`) picks its row
/// of the collision matrix; a layer change takes effect at the next step.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    /// Centre of the shape in the object's local frame (metres).
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);

    const PhysicsMaterial& material() const { return material_; }
    void SetMaterial(const PhysicsMaterial& material);

    /// The body this collider is part of, null when it is static or inactive.
    Rigidbody* attachedRigidbody() const { return attachedBody_; }
    /// False when a query box (in the shape's frame at the built scale, see
    /// `CreateShape`) surely meets nothing of the shape, so a query can pass it by
    /// without Bullet's test; true, the default, when it might.
    virtual bool QueryBoxMayMeet(const Vector3& lo, const Vector3& hi) const;
    /// An index that answers short rays against the shape queries see as Bullet would,
    /// faster (see SheetRayIndex); null, the default, when there is none.
    virtual const SheetRayIndex* QueryRayIndex() const { return nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// The Bullet shape for the object's world scale `scale`, centred on the origin
    /// (the centre offset and the object's pose are applied by the world).
    virtual std::shared_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;
    /// Volume in m^3 at that scale; bodies spread their mass over their colliders by it.
    virtual float Volume(const Vector3& scale) const = 0;
    /// Concave shapes (triangle meshes) can only be static or kinematic.
    virtual bool IsConcave() const { return false; }
    /// The same shape placed at `pose` (offset and turned), as one convex shape,
    /// or null when the shape cannot be moved that way. A body with a single
    /// collider uses it instead of a compound: Bullet's compound contact
    /// algorithms allocate memory whenever a compound starts touching something.
    virtual std::unique_ptr<btCollisionShape> CreateShapeAt(const Vector3& scale,
                                                            const btTransform& pose) const;
    /// A second shape, at the same place, that the world's queries (rays, sweeps,
    /// overlaps) see instead of the contact shape, which they then skip; null, the
    /// default, when queries see the contact shape. Only a static collider has one.
    virtual std::shared_ptr<btCollisionShape> CreateQueryShape(const Vector3& scale) const;
    /// The object's scale the current shape was built at.
    const Vector3& builtScale() const { return builtScale_; }
    /// Asks the world to rebuild the shape before the next step.
    void MarkShapeChanged();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;

    bool isTrigger_ = false;
    Vector3 center_{0.0f};
    PhysicsMaterial material_{};

    // Owned by the world while registered.
    PhysicsWorld* world_ = nullptr;
    Rigidbody* attachedBody_ = nullptr;
    PhysicsObject* object_ = nullptr;  ///< own Bullet object (static or trigger colliders)
    // Shared: a mesh collider may hand out shapes that many colliders and worlds use.
    std::shared_ptr<btCollisionShape> shape_;
    std::shared_ptr<btCollisionShape> queryShape_;  ///< see CreateQueryShape
    Vector3 builtScale_{1.0f};
    int childIndex_ = -1;  ///< index in the body's compound shape, -1 when not in one
    bool shapeDirty_ = true;
    bool refusalReported_ = false;  ///< the error for a mesh under a dynamic body was logged
};

}  // namespace sr
