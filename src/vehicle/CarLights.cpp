#include "vehicle/CarLights.h"

namespace sr {

void CarLights::SetFrontLightActive(bool isActive, float lightIntensity) {
    if (FrontLight != nullptr) FrontLight->SetActive(isActive);
    if (lightIntensity > 0.0f) frontLightIntensity = lightIntensity;
}

bool CarLights::IsFrontLightOn() const { return FrontLight != nullptr && FrontLight->activeSelf(); }

}  // namespace sr
