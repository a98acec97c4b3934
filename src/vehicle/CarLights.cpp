/*
 * Switches the car's front light; without a FrontLight, switching does nothing and the light reads
 * as off.
 */
#include "vehicle/CarLights.h"

#include "platform/render/Light.h"

namespace sr {

void CarLights::SetFrontLightActive(bool isActive, float lightIntensity) {
    if (FrontLight == nullptr) return;
    FrontLight->SetEnabled(isActive);
    if (lightIntensity > 0.0f) FrontLight->intensity = lightIntensity;
}

bool CarLights::IsFrontLightOn() const { return FrontLight != nullptr && FrontLight->enabled(); }

}  // namespace sr
