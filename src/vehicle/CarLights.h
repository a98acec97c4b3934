#pragma once

#include "platform/core/Component.h"

namespace sr {

class Light;
class VDK_CarControllerV3;

/// The car's front light: on or off, and how bright.
class CarLights : public Component {
public:
    VDK_CarControllerV3* carController = nullptr;
    Light* FrontLight = nullptr;

    /// Switches the front light; an intensity above 0 also sets its brightness.
    void SetFrontLightActive(bool isActive, float lightIntensity);
    bool IsFrontLightOn() const;
};

}  // namespace sr
