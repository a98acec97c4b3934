/*
 * Ties a collider's life to the physics world found for its engine: enabling registers it there,
 * while disabling, OnDestroy and the destructor each unregister it if a world is still set.
 * Setters store their value and mark the shape dirty, which also tells that world, if there is
 * one, that its structure changed. The optional shape hooks default to "none".
 */
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_ != nullptr) world_->Unregister(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again costs no rebuild; the other setters mark the shape even when
    // nothing changed.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    MarkShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
    center_ = center;
    MarkShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
    material_ = material;
    MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> Collider::CreateShapeAt(const Vector3&, const btTransform&) const { return nullptr; }

std::shared_ptr<btCollisionShape> Collider::CreateQueryShape(const Vector3&) const { return nullptr; }

bool Collider::QueryBoxMayMeet(const Vector3&, const Vector3&) const { return true; }

void Collider::MarkShapeChanged() {
    shapeDirty_ = true;
    if (world_ != nullptr) world_->MarkStructureChanged();
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Find(engine())) world->Register(*this);
}

void Collider::OnDisable() {
    if (world_ != nullptr) world_->Unregister(*this);
}

void Collider::OnDestroy() {
    if (world_ != nullptr) world_->Unregister(*this);
}

}  // namespace sr
