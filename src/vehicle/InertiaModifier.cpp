/*
 * Overrides the body's centre of mass and inertia once at Start. Apply uses the mass and chassis
 * dimensions of that moment, so it must be called again after either changes.
 */
#include "vehicle/InertiaModifier.h"

#include "platform/core/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

Vector3 InertiaModifier::BoxInertia(float mass, const Vector3& d) {
    const float k = mass / 12.0f;
    // Each axis uses the two dimensions across it. The default chassis stretches to 1.125 x 0.55 x
    // 5.4, so 1200 kg gives about (2946, 3043, 157).
    const Vector3 inertia(k * (d.y * d.y + d.z * d.z), k * (d.x * d.x + d.z * d.z), k * (d.x * d.x + d.y * d.y));
    return glm::dot(inertia, inertia) < 3.0f ? Vector3(1.0f) : inertia;
}

void InertiaModifier::Start() { Apply(); }

void InertiaModifier::Apply() {
    if (rigid == nullptr) rigid = GetComponent<Rigidbody>();
    if (carController == nullptr) carController = GetComponent<VDK_CarControllerV3>();
    if (rigid == nullptr) return;
    // Without a marker the body keeps its existing centre of mass.
    if (carController != nullptr && carController->COM != nullptr) {
        rigid->SetCenterOfMass(transform().InverseTransformPoint(carController->COM->position()));
    }
    modifiedDimensions = chassisDimensions * Vector3(0.75f, 1.1f, 1.35f);
    rigid->SetInertiaTensor(BoxInertia(rigid->mass(), modifiedDimensions));
    rigid->SetInertiaTensorRotation(math::AngleAxis(-inertiaBias, math::kRight));
}

}  // namespace sr
