/*
 * Builds a rotor and a caliper for each wheel model and keeps them in place as the wheels move.
 * Build finds the wheels through the car controller, creates the parts under one holder object and
 * records them by wheel index. Follow then copies each wheel's pose every LateUpdate, using those
 * same indices, and skips any wheel or part that is null.
 */
#include "garage/CaliperRotator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/CarWheel.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

// Left and right take opposite camber signs so the lean mirrors across the car: a steer angle of
// 20 with a front camber of 3 gives (0, 20, 3) on the left and (0, 20, -3) on the right. Rear
// calipers ignore the steer angle.
Quaternion CaliperRotator::CaliperRotation(int wheel, float caliperAngle, float frontCamber, float rearCamber) {
    switch (wheel) {
        case 0: return math::Euler(0.0f, caliperAngle, frontCamber);
        case 1: return math::Euler(0.0f, caliperAngle, -frontCamber);
        case 2: return math::Euler(0.0f, 0.0f, rearCamber);
        default: return math::Euler(0.0f, 0.0f, -rearCamber);
    }
}

void CaliperRotator::Build() {
    if (built_) return;
    if (carController == nullptr) carController = gameObject().GetComponentInParent<VDK_CarControllerV3>();
    if (carController == nullptr || resources == nullptr) {
        Log::Errorf("CaliperRotator on '{}' has no car controller or brake parts", gameObject().name());
        return;
    }
    // Set only once the controller and resources are present, so a call that failed for lack of
    // them can be repeated.
    built_ = true;
    carController->caliperRotator = this;
    const std::array<CarWheel*, 4> carWheels = {carController->FrontLeftWheelCollider,
                                                carController->FrontRightWheelCollider,
                                                carController->RearLeftWheelCollider,
                                                carController->RearRightWheelCollider};
    for (std::size_t i = 0; i < 4; ++i) wheels[i] = carWheels[i] != nullptr ? carWheels[i]->wheelModel : nullptr;
    if (wheels[0] == nullptr) return;

    GameObject* holder = carController->BrakesHolder;
    if (holder == nullptr) {
        holder = &scene().CreateGameObject("Brakes", &gameObject());
        carController->BrakesHolder = holder;
    }
    holder->transform().SetLocalRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    Transform* wheelsParent = wheels[0]->parent();
    // The parts take over the wheels' local positions unchanged, so the holder has to sit where
    // the wheels' parent does, with unit scale.
    holder->transform().SetLocalPosition(wheelsParent != nullptr ? wheelsParent->localPosition() : Vector3(0.0f));
    holder->transform().SetLocalScale(Vector3(1.0f));

    WheelPartSize size;
    // The front left radius sizes all eight parts; differences between wheels come in only through
    // each wheel's local scale below.
    if (carWheels[0]->wheelCollider != nullptr) size.radius = carWheels[0]->wheelCollider->radius;
    for (std::size_t i = 0; i < 4; ++i) {
        if (wheels[i] == nullptr) continue;
        const float scale = i < 2 ? kFrontScale : kRearScale;
        auto make = [&](std::string_view path) -> Transform* {
            GameObject* part = resources->Instantiate(path, scene(), *holder, size);
            if (part == nullptr) return nullptr;
            part->SetLayer(holder->layer());
            part->transform().SetLocalRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
            part->transform().SetLocalPosition(wheels[i]->localPosition());
            part->transform().SetLocalScale(wheels[i]->localScale() * scale);
            return &part->transform();
        };
        calipers[i] = make(CALIPER_PATH);
        rotors[i] = make(BRAKE_ROTOR_PATH);
        // Replaces the caliper's whole material list with the one shared paint; with no paint set,
        // the part keeps its own materials.
        if (calipers[i] != nullptr && caliperMaterial) {
            if (auto* renderer = calipers[i]->gameObject().GetComponent<MeshRenderer>())
                renderer->materials.assign(1, caliperMaterial);
        }
    }
    Follow();
}

void CaliperRotator::Follow() {
    if (!built_ || carController == nullptr) return;
    for (std::size_t i = 0; i < 4; ++i) {
        if (wheels[i] == nullptr) continue;
        const Vector3 centre = wheels[i]->localPosition();
        if (rotors[i] != nullptr) {
            rotors[i]->SetLocalPosition(centre);
            // The rotor takes the wheel's full rotation, spin included, while the caliper's is
            // rebuilt from the controller's angles so that spin never reaches it.
            rotors[i]->SetLocalRotation(wheels[i]->localRotation());
        }
        if (calipers[i] != nullptr) {
            calipers[i]->SetLocalPosition(centre);
            calipers[i]->SetLocalRotation(CaliperRotation(static_cast<int>(i), carController->caliperRotationAngle,
                                                          carController->frontCamber, carController->rearCamber));
        }
    }
}

void CaliperRotator::LateUpdate() { Follow(); }

}  // namespace sr
