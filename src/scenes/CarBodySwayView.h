#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "scenes/CarBodySway.h"

namespace sr {

class VDK_CarControllerV3;

/// Leans a car's drawn body (its object) by the car's `CarBodySway` every physics step.
class CarBodySwayView : public Component {
public:
    /// The car whose acceleration moves the body, its springs and the roll axis's height in the body object's space.
    void Bind(const VDK_CarControllerV3& car, const CarBodySway::Springs& springs, float rollAxisY);

    const CarBodySway* sway() const { return sway_ ? &*sway_ : nullptr; }

    void FixedUpdate() override;

private:
    const VDK_CarControllerV3* car_ = nullptr;
    std::optional<CarBodySway> sway_;
    Vector3 restPosition_{0.0f};
    float rollAxisY_ = 0.0f;
};

}  // namespace sr
