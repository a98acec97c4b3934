#pragma once

#include "platform/core/Component.h"

namespace sr {

class VDK_CarControllerV3;

/// The car's front light: on or off, and how bright. The renderer lights the
/// road from every active front light.
class CarLights : public Component {
public:
    VDK_CarControllerV3* carController = nullptr;
    GameObject* FrontLight = nullptr;  ///< the light object; active while the light is on
    float frontLightIntensity = 1.0f;

    /// Switches the front light; an intensity above 0 also sets its brightness.
    void SetFrontLightActive(bool isActive, float lightIntensity);
    bool IsFrontLightOn() const;
};

}  // namespace sr
