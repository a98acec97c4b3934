#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

/// A screen rectangle in pixels, in the input system's frame (origin at the
/// bottom left, y up): `x`, `y` are its lower-left corner.
struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool Contains(const Vector2& point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

/// One on-screen driving control (gas, brake, left, right): pressed while a
/// finger is inside its rectangle, painted with its pressed or unpressed colour.
/// Several fingers can press several controls at once.
class VDK_UIController : public Component {
public:
    bool isPressed = false;
    bool wasPressedInPrevFrame = false;
    ScreenRect touchRect;
    /// Colour the control's picture shows; the UI layer draws it.
    Color displayColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color unpressedColor{1.0f, 1.0f, 1.0f, 0.5f};

    /// Start of a frame's sampling: remembers the last state and releases.
    void ResetState();
    /// A finger at `touchPoint` presses the control when inside its rectangle.
    void PushNewTouchCoordinates(const Vector2& touchPoint);
    /// Repaints with the pressed or unpressed colour.
    void UpdateColor();
    /// True when the pressed state differs from the last frame's.
    bool StateChanged() const { return isPressed != wasPressedInPrevFrame; }
    /// 1 while pressed, else 0.
    float GetInput() const { return isPressed ? 1.0f : 0.0f; }
    void SetUnpressedColor(const Color& color);
};

}  // namespace sr
