/*
 * Switches a built car's lamps by enabling its spot lights and rewriting the emission of its head
 * and tail lens materials.
 */
#include "platform/render/CarModel.h"

#include "platform/render/Light.h"

namespace sr {

void CarModel::SetLightsOn(bool on) {
    for (Light* light : headLights) {
        if (light != nullptr) light->SetEnabled(on);
    }
    if (headLampLens) headLampLens->emission = on ? kHeadLampGlow : Vector3(0.0f);
    if (tailLampLens) tailLampLens->emission = on ? kTailLampGlow : kTailLampIdle;
}

}  // namespace sr
