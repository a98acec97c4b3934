#pragma once

#include "platform/core/Component.h"

namespace sr {

class Rigidbody;

/// Air drag and downforce at a point of the car, every physics step: a drag
/// of -dragCoefficient * |v| * v and a downforce of downforceCoefficient * |v|²
/// along the surface's down axis.
class AeroSurface : public Component {
public:
    Rigidbody* rb = nullptr;  ///< the body on a parent, found at start
    float dragCoefficient = 1.0f;       ///< N per (m/s)²; set to 0.3 at start
    float downforceCoefficient = 0.0f;  ///< N per (m/s)²

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace sr
