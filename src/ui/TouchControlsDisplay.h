#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class Image;
class InputSystem;
class OnScreenSteeringWheel;
class VDK_UIController;

/// Draws the on-screen driving controls of the phone profile and keeps their
/// touch areas where they are drawn: every frame each control's touch
/// rectangle (screen pixels, y up) is set from its UI element's placement on
/// the current screen, and its picture takes the control's pressed or
/// unpressed colour. The steering wheel's picture turns with the front
/// wheels. Which controls show is the on-screen controls' layout (per
/// control mode); hidden ones are neither drawn nor pressed.
class TouchControlsDisplay : public Component {
public:
    struct Control {
        VDK_UIController* control = nullptr;
        Image* picture = nullptr;  ///< on the control's object
    };
    std::vector<Control> controls;
    OnScreenSteeringWheel* steeringWheel = nullptr;
    Transform* steeringWheelPicture = nullptr;  ///< turned by the wheel's picture angle

    /// The screen the rectangles are for; without one, `screenSize`.
    const InputSystem* input = nullptr;
    Vector2 screenSize{1280.0f, 720.0f};

    /// Places every touch rectangle for the current screen (Update calls it,
    /// before the controls read the fingers).
    void PlaceTouchAreas();

    void Update() override;
    void LateUpdate() override;
};

}  // namespace sr
