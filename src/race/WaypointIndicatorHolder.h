#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

/// Keeps the opponent marker over its car: every frame, after all updates,
/// the holder sits `heightShift` metres above the followed transform.
class WaypointIndicatorHolder : public Component {
public:
    void LateUpdate() override;

    Transform* playerCar = nullptr;  ///< the transform followed (the session sets the bot's chassis)
    Vector3 targetPosition{0.0f};
    float heightShift = 1.5f;  ///< m
};

}  // namespace sr
