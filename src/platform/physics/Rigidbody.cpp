/*
 * Keeps a body's settings on the component and carries pushes and velocities over to the Bullet
 * body that a physics world simulates for it. Setters store their value, and those that change
 * mass data or flags also mark it dirty and tell the world, which applies it when it syncs. Forces
 * run that sync first, and are dropped when there is no Bullet body. Velocity queries choose
 * between three sources: the poses of a kinematic body whose bookkeeping was skipped, Bullet's own
 * values, or the fields held here while no body exists.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace sr {

namespace {
btRigidBody* BulletBody(PhysicsObject* object) { return object != nullptr ? object->rigidBody() : nullptr; }
}  // namespace

// Reads object_ only after the sync, so the caller gets whatever body the sync leaves in place, or
// null when there is none.
btRigidBody* Rigidbody::SyncedBody() {
    // A mass or shape set this frame must count for an impulse given now.
    if (world_ != nullptr) world_->SyncIfNeeded();
    return BulletBody(object_);
}

// Checks world_ as well because both callers take the step length from it without a test of their
// own.
const btRigidBody* Rigidbody::KinematicSaveSkipped() const {
    if (object_ == nullptr || !object_->kinematicSaveSkipped || world_ == nullptr) return nullptr;
    return object_->rigidBody();
}

// The same motion Bullet's bookkeeping takes (btTransformUtil::calculateVelocity): from the
// interpolation pose to the pose, over the step the bookkeeping was left out of.
bool Rigidbody::DeferredKinematicVelocity(Vector3& linear) const {
    const btRigidBody* b = KinematicSaveSkipped();
    if (b == nullptr) return false;
    const btScalar step = world_->impl().world.kinematicStep();
    // With the poses at x = 9.7 and x = 10.0 and a step of 0.02 s this gives 0.3 / 0.02 = 15 m/s.
    linear = FromBt((b->getWorldTransform().getOrigin() - b->getInterpolationWorldTransform().getOrigin()) / step);
    return true;
}

bool Rigidbody::DeferredKinematicAngularVelocity(Vector3& angular) const {
    const btRigidBody* b = KinematicSaveSkipped();
    if (b == nullptr) return false;
    btVector3 v, w;
    // Bullet works out both velocities together; the linear one in v is dropped here.
    btTransformUtil::calculateVelocity(b->getInterpolationWorldTransform(), b->getWorldTransform(),
                                       world_->impl().world.kinematicStep(), v, w);
    angular = FromBt(w);
    return true;
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (world_ != nullptr) world_->Unregister(*this);
}

// Without a physics world the body stays unregistered, and the setters then only store their
// values.
void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Find(engine())) world->Register(*this);
}

void Rigidbody::OnDisable() {
    if (world_ != nullptr) world_->Unregister(*this);
}

void Rigidbody::OnDestroy() {
    if (world_ != nullptr) world_->Unregister(*this);
}

void Rigidbody::SetMass(float mass) {
    // A mass of 0 becomes 0.0001, since Bullet takes zero mass to mean a static body.
    mass_ = std::max(mass, 1e-4f);
    massPropertiesDirty_ = true;
    if (world_ != nullptr) world_->MarkStructureChanged();
}

// These three only store the value, with no dirty flag and no word to the world. Negative drag is
// cut to 0 because it would speed the body up: -1 over a 0.02 s step would scale velocity by 1 /
// 0.98.
void Rigidbody::SetDrag(float drag) { drag_ = std::max(drag, 0.0f); }
void Rigidbody::SetAngularDrag(float angularDrag) { angularDrag_ = std::max(angularDrag, 0.0f); }
void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) { maxAngularVelocity_ = std::max(radiansPerSecond, 0.0f); }

Vector3 Rigidbody::centerOfMass() const { return centerOfMass_; }

void Rigidbody::SetCenterOfMass(const Vector3& localCenter) {
    centerOfMass_ = localCenter;
    centerOfMassSet_ = true;
    massPropertiesDirty_ = true;
    if (world_ != nullptr) world_->MarkStructureChanged();
}

// Leaves the old value in centerOfMass_, so centerOfMass() goes on returning it until a computed
// one is written there.
void Rigidbody::ResetCenterOfMass() {
    centerOfMassSet_ = false;
    massPropertiesDirty_ = true;
    if (world_ != nullptr) world_->MarkStructureChanged();
}

// Asks for no sync, so a centre set just now shows here only once the world has applied it to the
// Bullet body.
Vector3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* b = BulletBody(object_)) return FromBt(b->getCenterOfMassPosition());
    return transform().TransformPoint(centerOfMass_);
}

Vector3 Rigidbody::inertiaTensor() const { return inertia_; }

void Rigidbody::SetInertiaTensor(const Vector3& principalMoments) {
    // Kept above zero because Bullet reads a moment of 0 as an axis that cannot be turned.
    inertia_ = glm::max(principalMoments, Vector3(1e-6f));
    inertiaSet_ = true;
    massPropertiesDirty_ = true;
    if (world_ != nullptr) world_->MarkStructureChanged();
}

Quaternion Rigidbody::inertiaTensorRotation() const { return inertiaRotation_; }

void Rigidbody::SetInertiaTensorRotation(const Quaternion& rotation) {
    inertiaRotation_ = glm::normalize(rotation);
    // The moments and their rotation share this flag, so setting either one marks the pair as set
    // by hand.
    inertiaSet_ = true;
    massPropertiesDirty_ = true;
    if (world_ != nullptr) world_->MarkStructureChanged();
}

void Rigidbody::ResetInertiaTensor() {
    inertiaSet_ = false;
    massPropertiesDirty_ = true;
    if (world_ != nullptr) world_->MarkStructureChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Setting the same value again must not cost a rebuild.
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    // Triangle-mesh members and broadphase pairs depend on it: rebuild.
    massPropertiesDirty_ = true;
    if (world_ != nullptr) world_->MarkStructureChanged();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    // Gravity, constraints and sleeping use this flag rather than massPropertiesDirty_, as none of
    // them alters mass or inertia.
    settingsDirty_ = true;
    if (world_ != nullptr) world_->MarkStructureChanged();
}

void Rigidbody::SetConstraints(std::uint32_t constraints) {
    constraints_ = constraints;
    settingsDirty_ = true;
    if (world_ != nullptr) world_->MarkStructureChanged();
}

void Rigidbody::SetSleepingAllowed(bool allowed) {
    sleepingAllowed_ = allowed;
    settingsDirty_ = true;
    if (world_ != nullptr) world_->MarkStructureChanged();
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = BulletBody(object_);
    // Only a body fully put to sleep counts; one that Bullet merely wants to deactivate still
    // reads as awake.
    return b != nullptr && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    // The true forces activation, which Bullet otherwise refuses for static and kinematic bodies.
    if (btRigidBody* b = BulletBody(object_)) b->activate(true);
}

Vector3 Rigidbody::velocity() const {
    Vector3 linear;
    // Must come before Bullet's own value, which is out of date when the last step skipped the
    // bookkeeping.
    if (DeferredKinematicVelocity(linear)) return linear;
    if (btRigidBody* b = BulletBody(object_)) return FromBt(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (isKinematic_) return;  // a kinematic body's velocity is its motion
    velocity_ = velocity;
    if (btRigidBody* b = BulletBody(object_)) {
        b->setLinearVelocity(ToBt(velocity));
        // Setting a velocity does not wake a Bullet body, and a sleeping one would not move.
        b->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    Vector3 angular;
    if (DeferredKinematicAngularVelocity(angular)) return angular;
    if (btRigidBody* b = BulletBody(object_)) return FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    if (isKinematic_) return;
    angularVelocity_ = angularVelocity;
    if (btRigidBody* b = BulletBody(object_)) {
        b->setAngularVelocity(ToBt(angularVelocity));
        b->activate(true);
    }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* b = SyncedBody();
    if (b == nullptr || isKinematic_) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(f); break;
        // Bullet divides by the mass again: 3 m/s^2 on 1200 kg is applied as 3600 N.
        case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: b->applyCentralImpulse(f); break;
        // Written straight into the velocity, so the linear factor has to be applied by hand;
        // Bullet's force and impulse calls do that themselves. An axis with factor 0 gains
        // nothing.
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor()); break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
    AddForce(transform().TransformDirection(localForce), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    btRigidBody* b = SyncedBody();
    if (b == nullptr || isKinematic_) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: b->applyTorque(t); break;
        case ForceMode::Acceleration: {
            // Angular acceleration whatever the inertia: torque = I_world * alpha.
            const btMatrix3x3& basis = b->getWorldTransform().getBasis();
            // inertia_ has one moment per body axis, so the vector is turned into the body's
            // frame, scaled there and turned back. The transpose undoes a rotation. For an upright
            // body with a y moment of 1500, 2 rad/s^2 about y becomes 3000 N m.
            const btVector3 local = basis.transpose() * t;
            const btVector3 inertia = ToBt(inertia_);
            b->applyTorque(basis * btVector3(local.x() * inertia.x(), local.y() * inertia.y(), local.z() * inertia.z()));
            break;
        }
        case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor()); break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
    AddTorque(transform().TransformDirection(localTorque), mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    btRigidBody* b = SyncedBody();
    if (b == nullptr || isKinematic_) return;
    // Bullet wants the point relative to the centre of mass, still in world axes.
    const btVector3 arm = ToBt(worldPoint) - b->getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: b->applyForce(f, arm); break;
        case ForceMode::Acceleration: b->applyForce(f * mass_, arm); break;
        case ForceMode::Impulse: b->applyImpulse(f, arm); break;
        // Goes through an impulse, unlike AddForce, so that the off-centre push also turns the
        // body. At 1000 kg, a change of 2 m/s is an impulse of 2000 N s.
        case ForceMode::VelocityChange: b->applyImpulse(f * mass_, arm); break;
    }
    b->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    Vector3 linear, angular;
    if (DeferredKinematicVelocity(linear) && DeferredKinematicAngularVelocity(angular)) {
        const btRigidBody* b = object_->rigidBody();
        // Linear velocity plus spin times arm: moving at 10 m/s along z and turning at 1 rad/s
        // about y, a point 2 m out along x moves at 10 - 2 = 8 m/s.
        return FromBt(ToBt(linear) + ToBt(angular).cross(ToBt(worldPoint) - b->getCenterOfMassPosition()));
    }
    if (btRigidBody* b = BulletBody(object_)) {
        return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
    }
    return velocity_ + glm::cross(angularVelocity_, worldPoint - transform().TransformPoint(centerOfMass_));
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
    return GetPointVelocity(transform().TransformPoint(localPoint));
}

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::MovePosition(const Vector3& position) {
    // Only records the target; nothing moves yet. Position and rotation have separate flags, so
    // either can be given alone.
    moveTarget_ = position;
    hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    rotateTarget_ = glm::normalize(rotation);
    hasRotateTarget_ = true;
}

}  // namespace sr
