/*
 * Rebuilds the tyre and rim objects on a car's four wheels from the tuning controller's working
 * record. InitReferences must have found the car controller and the wheel objects before
 * UpdateRims can build anything. For each wheel, UpdateRims discards the old children, asks the
 * part resources for new ones through Make, then sets scale and rim material. Listeners of
 * AfterRimsBuilt are told once, after the last wheel.
 */
#include "garage/WheelsTuningController.h"

#include <vector>

#include "car/CarData.h"
#include "garage/VisualTuningController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/CarWheel.h"
#include "tuning/CarTuningController.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

void WheelsTuningController::Awake() { InitReferences(); }

void WheelsTuningController::InitReferences() {
    if (carController == nullptr) carController = GetComponent<VDK_CarControllerV3>();
    if (carController == nullptr) return;
    // Registers on the car so that code holding only the car controller, such as the rims menu,
    // can ask for a rebuild.
    carController->wheelsTuningController = this;
    // The order front left, front right, rear left, rear right matters: UpdateRims treats indices
    // 0 and 1 as the front axle.
    const std::array<CarWheel*, 4> carWheels = {carController->FrontLeftWheelCollider,
                                                carController->FrontRightWheelCollider,
                                                carController->RearLeftWheelCollider,
                                                carController->RearRightWheelCollider};
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        CarWheel* wheel = carWheels[i];
        if (wheel == nullptr || wheel->wheelModel == nullptr) continue;
        Transform* holder = wheel->wheelModel->Find("Wheel");
        wheels[i] = holder != nullptr ? &holder->gameObject() : &wheel->wheelModel->gameObject();
        // The front left wheel's radius stands for all four, so every part is requested at the
        // same size. The width keeps the value already in wheelSize.
        if (i == 0 && wheel->wheelCollider != nullptr) wheelSize.radius = wheel->wheelCollider->radius;
    }
}

// X is the wheel's axle and stays at 1, so a larger size grows the rim's diameter without widening
// it.
Vector3 WheelsTuningController::RimScale(int sizeIndex) {
    switch (sizeIndex) {
        case 0: return Vector3(1.0f, 1.08f, 1.08f);
        case 1: return Vector3(1.0f, 1.125f, 1.125f);
        case 2: return Vector3(1.0f, 1.18f, 1.18f);
        default: return Vector3(1.0f);
    }
}

// Puts the new part on the wheel's layer and at its origin. A null result is passed on, and
// UpdateRims then leaves that part out and carries on with the rest.
GameObject* WheelsTuningController::Make(const std::string& path, GameObject& parent) {
    currentLoadingPath = path;
    GameObject* part = resources->Instantiate(path, scene(), parent, wheelSize);
    if (part != nullptr) {
        part->SetLayer(parent.layer());
        part->transform().SetLocalPosition(Vector3(0.0f));
        part->transform().SetLocalRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    }
    return part;
}

void WheelsTuningController::UpdateRims() {
    if (carController == nullptr || carController->tuningController == nullptr) return;
    if (resources == nullptr) {
        Log::Errorf("WheelsTuningController on '{}' has no wheel parts to build from", gameObject().name());
        return;
    }
    const CarData& record = carController->tuningController->carData;
    VisualTuningController* paint = carController->visualTuningController;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        GameObject* wheel = wheels[i];
        if (wheel == nullptr) continue;
        // The old parts go at the end of the frame; hidden now, so they never show beside the new ones.
        std::vector<GameObject*> old;
        // The children are gathered first, so that hiding and destroying does not happen while
        // walking the transform's own list.
        for (Transform* child : wheel->transform().children()) old.push_back(&child->gameObject());
        for (GameObject* child : old) {
            child->SetActive(false);
            GameObject::Destroy(*child);
        }
        const bool front = i < 2;
        int size = front ? record.frontRimSize : record.rearRimSize;
        // The size indexes tyreSizeNames, so a value outside 0 to 2 is replaced here. The record
        // keeps its value; only this build uses 1.
        if (size < 0 || size >= static_cast<int>(tyreSizeNames.size())) {
            Log::Errorf("WheelsTuningController: tyre size {} of '{}' is none of the three; size 1 is fitted", size,
                        record.carId);
            size = 1;
        }
        // The path is prefix plus size name: a rear size of 2 gives "WHEELS/TYRES/TYRE_L" on
        // wheels 2 and 3.
        if (GameObject* tyre = Make(tyresPath + tyreSizeNames[static_cast<std::size_t>(size)], *wheel))
            tyre->transform().SetLocalScale(Vector3(1.0f));
        if (GameObject* rim = Make(rimsPath + (front ? record.currentFrontRims : record.currentRearRims), *wheel)) {
            auto* renderer = rim->GetComponent<MeshRenderer>();
            if (renderer != nullptr && paint != nullptr) {
                const auto& material = front ? paint->frontRimsMaterial : paint->rearRimsMaterial;
                // Replaces the whole material list with the one axle material, however many the
                // model came with.
                if (material) renderer->materials.assign(1, material);
            }
            // Multiplies the scale the part was made with instead of overwriting it. A rim made at
            // scale one ends at (1, 1.125, 1.125) for size 1.
            rim->transform().SetLocalScale(RimScale(size) * rim->transform().localScale());
        }
    }
    currentLoadingPath.clear();
    // Runs after the loop, when the old parts are hidden but may still exist until the end of the
    // frame.
    AfterRimsBuilt.Invoke();
}

}  // namespace sr
