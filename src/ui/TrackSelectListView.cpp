/*
 * Moves a horizontal strip by drag, wheel or focus, once per LateUpdate. The frame starts with
 * Measure, because the range, scale and parent width it stores are used by everything after it.
 * Then one of three paths runs: a strip that fits is centred, a drag adds to the speed x, and
 * otherwise the wheel and a newly focused card may shift the strip. Drag, wheel and focus shifts
 * go through MoveTo, which keeps the strip in its range.
 */
#include "platform/ui/UiLayout.h"
#include "ui/TrackSelectListView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiFocusNavigator.h"

namespace sr {

int TrackSelectListView::EndPointFor(float viewWidth, float contentWidth, int startPoint) {
    // With a view 1920 wide, content 3000 wide and startPoint 50 this gives -1130; the strip's
    // right edge then stands at 1870, 50 short of the view's.
    return static_cast<int>(std::lround(viewWidth - contentWidth - static_cast<float>(startPoint)));
}

float TrackSelectListView::position() const {
    const auto* rect = gameObject().GetComponent<RectTransform>();
    return rect != nullptr ? rect->anchoredPosition.x : 0.0f;
}

void TrackSelectListView::Start() {
    Measure();
    Log::Infof("Endpoint is {}", endPoint);
}

void TrackSelectListView::Measure() {
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    // Without a canvas, an input or a real screen size the last measurements stay in force.
    if (canvas == nullptr || input == nullptr) return;
    const Vector2 screen = input->screenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    const Vector2 canvasSize = canvas->CanvasSize(screen);
    screenScale = 1.0f / canvas->ScaleFactor(screen);
    const Transform* parent = transform().parent();
    viewWidth_ = parent != nullptr ? UiLayout::Place(parent->gameObject(), canvasSize).rect.width() : canvasSize.x;
    const auto* rect = gameObject().GetComponent<RectTransform>();
    const float contentWidth = rect != nullptr ? rect->sizeDelta.x : 0.0f;
    endPoint = EndPointFor(viewWidth_, contentWidth, startPoint);
    // Content 1000 wide in a view of 1920 would give 870, right of startPoint. Making the two
    // equal keeps the range valid for std::clamp, whose low bound must not exceed the high one.
    if (!scrolls()) endPoint = startPoint;
}

bool TrackSelectListView::FingerDown() const {
    if (input->touchCount() == 0) return false;
    const TouchPhase phase = input->GetTouch(0).phase;
    return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;  // a lifted finger ends the run
}

float TrackSelectListView::DragInput() const {
    // A finger moved 20 pixels gives 1.0, and so does a mouse moved 30 pixels (30 * 0.1 / 3). Only
    // the first touch counts.
    if (FingerDown()) return input->GetTouch(0).deltaPosition.x / kTouchDivisor;
    return input->mouseDelta().x * kMouseAxisPerPixel / kMouseDivisor;
}

bool TrackSelectListView::MoveTo(float left) {
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (rect == nullptr) return false;
    const float clamped = std::clamp(left, static_cast<float>(endPoint), static_cast<float>(startPoint));
    rect->anchoredPosition = Vector2(clamped, rect->anchoredPosition.y);
    return clamped != left;
}

void TrackSelectListView::OnPointerDown(const Vector2& canvasPoint, const UiPlacement& placement) {
    Selectable::OnPointerDown(canvasPoint, placement);
    pressing = true;
}

void TrackSelectListView::OnPointerUp() {
    Selectable::OnPointerUp();
    pressing = false;
}

void TrackSelectListView::LateUpdate() {
    if (input == nullptr) return;
    Measure();  // the window may have changed size
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (rect == nullptr) return;
    // With a view of 1920 and startPoint 50 this branch takes content up to about 1820 wide, the
    // view less both margins.
    if (!scrolls()) {
        // It fits: centred, and nothing to drag.
        rect->anchoredPosition.x = std::round((viewWidth_ - rect->sizeDelta.x) / 2.0f);
        dragging_ = false;
        x = 0.0f;
        return;
    }
    const bool dragging = pressing || FingerDown();
    if (dragging) {
        if (!dragging_) x = 0.0f;  // every drag starts from rest
        following_ = false;
        // At a screenScale of 1, a finger moved 20 pixels adds 1 * 120 * 0.02 = 2.4 to x. The
        // whole of x is added to the position every frame, so a finger held still keeps the strip
        // running at the speed gathered.
        x += screenScale * DragInput() * xSpeed * kStepSeconds;
        // At an edge the run stops, so a drag back moves the strip at once.
        if (MoveTo(position() + x)) x = 0.0f;
    } else {
        if (input->mouseWheel() != 0.0f && UnderPointer()) {
            MoveTo(position() + input->mouseWheel() * kWheelStep);
            following_ = false;
        }
        KeepFocusInView(engine().time().unscaledDeltaTime());
        MoveTo(position());  // a new size may have moved the range
    }
    dragging_ = dragging;
}

bool TrackSelectListView::UnderPointer() const {
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    if (canvas == nullptr) return false;
    const Vector2 screen = input->screenSize();
    const float scale = canvas->ScaleFactor(screen);
    // Over a card's button too: the buttons take the press, not the wheel.
    return UiLayout::Place(gameObject(), screen / scale).Contains(input->mousePosition() / scale);
}

void TrackSelectListView::KeepFocusInView(float dt) {
    const Selectable* now = navigator != nullptr ? navigator->focused() : nullptr;
    if (now != followed_) {
        followed_ = now;  // a newly focused card is brought into view; a scroll after it stands
        following_ = now != nullptr;
    }
    // A change of focus to null clears following_ above, so now is not null past this line.
    if (!following_) return;
    const GameObject& focused = now->gameObject();
    if (!focused.transform().IsChildOf(transform())) {
        following_ = false;
        return;
    }
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    if (canvas == nullptr) return;
    const Vector2 canvasSize = canvas->CanvasSize(input->screenSize());
    const UiPlacement placement = UiLayout::Place(focused, canvasSize);
    const float left = placement.ToCanvas(placement.rect.min).x;
    const float right = placement.ToCanvas(placement.rect.max).x;
    float shift = 0.0f;
    // The left edge is tested first, so a card too wide for both margins is lined up by its left
    // side. The comparison mixes canvas positions with the parent's width, which agree when the
    // parent starts at the canvas's left edge.
    if (left < kFocusMargin) {
        shift = kFocusMargin - left;
    } else if (right > viewWidth_ - kFocusMargin) {
        shift = viewWidth_ - kFocusMargin - right;
    }
    if (shift == 0.0f) {
        following_ = false;
        return;
    }
    // Slid, not jumped; the last fraction of a unit is taken at once.
    const float step = std::abs(shift) < 1.0f ? shift : shift * std::min(1.0f, kFocusRate * dt);
    // At 60 frames a second the step is 12 / 60 = 0.2 of what remains: a shift of 100 moves 20,
    // then 16, and so on.
    MoveTo(position() + step);
}

}  // namespace sr
