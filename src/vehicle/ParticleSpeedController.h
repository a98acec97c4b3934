#pragma once

#include "platform/core/Component.h"

namespace sr {

class ParticleSystem;
class VDK_CarControllerV3;

/// Speeds up and grows an effect under the car (wind streaks, dust) with the car's speed.
class ParticleSpeedController : public Component {
public:
    ParticleSystem* pSystem = nullptr;  ///< the effect on the same object when not set
    float simSpeed = 1.0f;
    VDK_CarControllerV3* carController = nullptr;  ///< found in the parents at start

    void Start() override;
    void Update() override;
};

}  // namespace sr
