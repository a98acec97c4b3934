/*
 * Derives an effect's simulation speed and particle size from the car's speed each frame.
 */
#include "vehicle/ParticleSpeedController.h"

#include "platform/render/ParticleSystem.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

void ParticleSpeedController::Start() {
    if (pSystem == nullptr) pSystem = GetComponent<ParticleSystem>();
    if (carController == nullptr) carController = gameObject().GetComponentInParent<VDK_CarControllerV3>();
}

void ParticleSpeedController::Update() {
    if (pSystem == nullptr || carController == nullptr) return;
    simSpeed = carController->speed / 20.0f;
    // Below speed 30 the fixed minimum applies. A speed of 100 gives simSpeed 5 and a size of 5 /
    // 40 + 0.875 = 1.0.
    if (simSpeed < 1.5f) {
        pSystem->simulationSpeed = 1.5f;
        pSystem->startSize = 0.9f;
    } else {
        pSystem->simulationSpeed = simSpeed;
        pSystem->startSize = simSpeed / 40.0f + 0.875f;
    }
}

}  // namespace sr
