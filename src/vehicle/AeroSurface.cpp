/*
 * Pushes a non-kinematic body with drag and downforce at this object's position, both growing with
 * the square of speed.
 */
#include "vehicle/AeroSurface.h"

#include "platform/core/MathUtil.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

void AeroSurface::Start() {
    if (rb == nullptr) rb = gameObject().GetComponentInParent<Rigidbody>();
    dragCoefficient = 0.3f;
}

void AeroSurface::FixedUpdate() {
    if (rb == nullptr || rb->isKinematic()) return;
    const Vector3 v = rb->velocity();
    const float speed = math::Magnitude(v);
    const Vector3 point = transform().position();
    // `speed * v` keeps the direction: at 20 m/s with 0.3, the drag is 120 N.
    rb->AddForceAtPosition(-dragCoefficient * speed * v, point);
    rb->AddForceAtPosition(-downforceCoefficient * speed * speed * transform().up(), point);
}

}  // namespace sr
