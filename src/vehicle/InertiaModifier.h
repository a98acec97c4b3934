#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class Rigidbody;
class VDK_CarControllerV3;

/// Sets the car body's centre of mass to the controller's `COM` marker and its
/// inertia to that of a stretched solid box: a bit narrower, taller and much
/// longer than the chassis, so the car turns in readily but does not spin.
class InertiaModifier : public Component {
public:
    Rigidbody* rigid = nullptr;
    Vector3 chassisDimensions{1.5f, 0.5f, 4.0f};  ///< width, height, length (m)
    Vector3 modifiedDimensions{0.0f};
    float inertiaBias = 0.0f;  ///< degrees the inertia axes pitch nose-down
    VDK_CarControllerV3* carController = nullptr;

    void Start() override;
    void Apply();

    /// Principal moments of a solid box of `mass` with `dimensions`; (1, 1, 1)
    /// when that vector's squared length is below 3.
    static Vector3 BoxInertia(float mass, const Vector3& dimensions);
};

}  // namespace sr
