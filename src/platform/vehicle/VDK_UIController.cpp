/*
 * Samples one touch control per frame: ResetState first, then PushNewTouchCoordinates for each
 * finger, then UpdateColor. A finger outside the rectangle doesn't cancel another finger's press.
 */
#include "platform/vehicle/VDK_UIController.h"

namespace sr {

void VDK_UIController::ResetState() {
    wasPressedInPrevFrame = isPressed;
    isPressed = false;
}

void VDK_UIController::PushNewTouchCoordinates(const Vector2& touchPoint) {
    if (touchRect.Contains(touchPoint)) isPressed = true;
}

void VDK_UIController::UpdateColor() { displayColor = isPressed ? pressedColor : unpressedColor; }

void VDK_UIController::SetUnpressedColor(const Color& color) {
    unpressedColor = color;
    UpdateColor();
}

}  // namespace sr
