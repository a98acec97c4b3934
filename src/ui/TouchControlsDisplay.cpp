/*
 * Keeps touch input and pictures in step with the on-screen controls. Update turns each element's
 * canvas placement into a pixel rectangle for the control to test fingers against; LateUpdate
 * copies the controls' resulting colours and the wheel's angle back to the pictures.
 */
#include "platform/ui/UiLayout.h"
#include "ui/TouchControlsDisplay.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/VDK_UIController.h"
#include "vehicle/OnScreenSteeringWheel.h"

namespace sr {

namespace {
/// The screen rectangle an element covers (its placement's corners, turned or not).
ScreenRect ScreenRectOf(const GameObject& object, const Vector2& screen) {
    // Placement works in canvas units, so the screen is divided by the scale and the corners
    // multiplied by it: at scale 2, canvas point (100, 50) becomes pixel (200, 100).
    const Canvas* canvas = object.GetComponentInParent<Canvas>();
    const float scale = canvas != nullptr ? canvas->ScaleFactor(screen) : 1.0f;
    const UiPlacement p = UiLayout::Place(object, screen / scale);
    // Starts inside out so the first corner sets both bounds. All four corners are needed because
    // on a turned element any of them can be the outermost.
    Vector2 low(1e9f), high(-1e9f);
    for (const Vector2& corner :
         {p.rect.min, p.rect.max, Vector2(p.rect.min.x, p.rect.max.y), Vector2(p.rect.max.x, p.rect.min.y)}) {
        const Vector2 at = p.ToCanvas(corner) * scale;
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    return ScreenRect{low.x, low.y, high.x - low.x, high.y - low.y};
}
}  // namespace

void TouchControlsDisplay::PlaceTouchAreas() {
    const Vector2 screen = input != nullptr ? input->screenSize() : screenSize;
    for (const Control& c : controls) {
        if (c.control == nullptr) continue;
        c.control->touchRect = ScreenRectOf(c.control->gameObject(), screen);
    }
    if (steeringWheel != nullptr)
        steeringWheel->touchRect = ScreenRectOf(steeringWheel->gameObject(), screen);
}

void TouchControlsDisplay::Update() { PlaceTouchAreas(); }

void TouchControlsDisplay::LateUpdate() {
    for (const Control& c : controls) {
        if (c.control == nullptr || c.picture == nullptr) continue;
        const Color& shown = c.control->displayColor;
        c.picture->color = Vector4(shown.r, shown.g, shown.b, shown.a);
    }
    if (steeringWheel != nullptr && steeringWheelPicture != nullptr) {
        // pictureAngle is in degrees and the factor converts it to radians: 90 becomes about
        // 1.571, turned about the z axis.
        steeringWheelPicture->SetLocalRotation(
            glm::angleAxis(steeringWheel->pictureAngle * 0.017453292f, Vector3(0.0f, 0.0f, 1.0f)));
    }
}

}  // namespace sr
