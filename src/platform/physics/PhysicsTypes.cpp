// Small out-of-line members of the plain physics records.
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

// A hit on a body's collider answers with the body's transform, even when the collider sits on
// another object; without a body the collider's own is used.
Transform* RaycastHit::transform() const {
    if (rigidbody != nullptr) return &rigidbody->transform();
    return collider != nullptr ? &collider->transform() : nullptr;
}

Transform* Collision::transform() const { return gameObject != nullptr ? &gameObject->transform() : nullptr; }

}  // namespace sr
