#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class InputSystem;

/// Shrinks a tall panel on short screens: on a wide phone the canvas is less
/// than its 1080 reference units high, so the panel's object is scaled
/// (about its pivot, evenly) until its height fits between `reservedTop` and
/// `reservedBottom` canvas units from the canvas's edges. It never grows.
class UiFitToScreen : public Component {
public:
    const InputSystem* input = nullptr;  ///< the screen's size
    Vector2 screenSize{1920.0f, 1080.0f};  ///< pixels, when there is no input system (tests)
    float reservedTop = 0.0f;
    float reservedBottom = 0.0f;

    /// The scale that fits `height` into a canvas `canvasHeight` units high.
    float FitScale(float canvasHeight, float height) const;

    void LateUpdate() override;
    void OnEnable() override { LateUpdate(); }
};

}  // namespace sr
