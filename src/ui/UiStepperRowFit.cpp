/*
 * Places a stepper so that it clears the buttons to its right, and moves a message line when the
 * stepper needs its own row. LateUpdate passes the canvas width through PlacementFor to Place
 * whenever that width changes. Start must run before the first Place, because it saves the message
 * position and width that the two unlifted layouts restore.
 */
#include "ui/UiStepperRowFit.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace sr {

float UiStepperRowFit::ButtonsLeft(float canvasWidth) const {
    // With no buttons the whole canvas width counts as free.
    float left = canvasWidth;
    for (const RectTransform* button : rightButtons) {
        if (button == nullptr) continue;
        // Anchored at the right edge: the pivot lies anchoredPosition.x from it.
        const float pivotX = canvasWidth + button->anchoredPosition.x;
        // On a 1920 canvas, a button 300 wide with pivot x 1 and anchored x -48 has its left edge
        // at 1572.
        left = std::min(left, pivotX - button->pivot.x * button->sizeDelta.x);
    }
    return left;
}

float UiStepperRowFit::ButtonsTop() const {
    float top = margin;
    for (const RectTransform* button : rightButtons) {
        if (button == nullptr) continue;
        top = std::max(top, button->anchoredPosition.y + (1.0f - button->pivot.y) * button->sizeDelta.y);
    }
    return top;
}

UiStepperRowFit::Placement UiStepperRowFit::PlacementFor(float canvasWidth) const {
    if (stepper == nullptr) return Placement::Preferred;
    // With the buttons' left edge at 1572 and a gap of 16, the room ends at 1556. A stepper 400
    // wide preferred at 1200 would reach 1600, so it goes to a margin of 48, where it ends at 448.
    const float room = ButtonsLeft(canvasWidth) - gap;
    const float width = stepper->sizeDelta.x;
    if (preferredX + width <= room) return Placement::Preferred;
    if (margin + width <= room) return Placement::AtMargin;
    return Placement::Lifted;
}

void UiStepperRowFit::Start() {
    if (message != nullptr) {
        messageY_ = message->anchoredPosition.y;
        messageWidth_ = message->sizeDelta.x;
    }
}

void UiStepperRowFit::LateUpdate() {
    if (input == nullptr || stepper == nullptr) return;
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    const Vector2 screen = input->screenSize();
    if (canvas == nullptr || screen.x <= 0.0f || screen.y <= 0.0f) return;
    const float canvasWidth = canvas->CanvasSize(screen).x;
    // Only a new width triggers a layout, so changing the public fields or the buttons afterwards
    // has no effect until the canvas width changes.
    if (placed_ && canvasWidth == placedWidth_) return;
    Place(PlacementFor(canvasWidth), canvasWidth);
}

void UiStepperRowFit::Place(Placement placement, float canvasWidth) {
    placement_ = placement;
    placed_ = true;
    placedWidth_ = canvasWidth;
    const bool lifted = placement == Placement::Lifted;
    stepper->anchoredPosition.x = placement == Placement::Preferred ? preferredX : margin;
    stepper->anchoredPosition.y = lifted ? ButtonsTop() + gap : margin;
    if (message == nullptr) return;
    if (!lifted) {
        message->anchoredPosition.y = messageY_;
        message->sizeDelta.x = messageWidth_;
        return;
    }
    // Beside the stepper on its row, from its right end to the message's own right edge.
    const float stepperRight = margin + stepper->sizeDelta.x;
    const float messageRight = canvasWidth + message->anchoredPosition.x;
    message->anchoredPosition.y = stepper->anchoredPosition.y + 0.5f * stepper->sizeDelta.y;
    // Clamped so that a very narrow canvas gives the message zero width, not a negative one.
    message->sizeDelta.x = std::max(0.0f, messageRight - stepperRight - gap);
}

}  // namespace sr
