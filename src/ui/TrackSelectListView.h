#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiPlacement.h"

namespace sr {

class InputSystem;
class UiFocusNavigator;

/// The track list as a horizontal strip wider than the screen, moved sideways
/// by dragging it. A press on the strip (its cards' faces included, their
/// buttons not) holds `pressing` until the release; a finger on the screen
/// drags it too. Each frame of a drag adds the pointer's sideways movement to
/// the strip's speed `x` (canvas units a frame), so the strip runs on while
/// the finger stays out and stops when it lifts; `x` starts from rest with
/// every drag. The strip's left edge (its x position, canvas units from its
/// parent's left) stays within [`endPoint`, `startPoint`]; an edge stops the
/// run there and a drag back moves it at once. Between drags the mouse wheel
/// scrolls it while the mouse is over it, and a card that takes the keys'
/// focus slides into view. A strip that fits its parent stands centred and does not move.
///
/// The strip is anchored and pivoted at its parent's bottom-left corner; its
/// width (`RectTransform::sizeDelta.x`) is the span of its cards.
class TrackSelectListView : public Selectable {
public:
    static constexpr float kTouchDivisor = 20.0f;    ///< finger pixels to drag input
    static constexpr float kMouseAxisPerPixel = 0.1f;  ///< pointer pixels to its axis
    static constexpr float kMouseDivisor = 3.0f;     ///< pointer axis to drag input
    static constexpr float kStepSeconds = 0.02f;     ///< the drag's speed is per 20 ms frame
    static constexpr float kWheelStep = 160.0f;      ///< canvas units a wheel notch scrolls
    static constexpr float kFocusMargin = 48.0f;     ///< a focused card's clearance from the edge
    static constexpr float kFocusRate = 12.0f;       ///< 1/s: how fast a focused card slides in

    bool pressing = false;
    int startPoint = 50;  ///< the strip's rightmost x position: its first card this far from the left
    int endPoint = 0;     ///< the leftmost: its last card `startPoint` from the right
    float screenScale = 1.0f;  ///< canvas units per screen pixel
    float xSpeed = 120.0f;
    float x = 0.0f;  ///< the running drag's speed, canvas units a frame

    InputSystem* input = nullptr;
    const UiFocusNavigator* navigator = nullptr;  ///< whose focus is kept in view; may be null

    TrackSelectListView() { focusable = false; }

    /// The leftmost x position of a strip `contentWidth` wide in a parent `viewWidth` wide.
    static int EndPointFor(float viewWidth, float contentWidth, int startPoint);
    /// The strip's x position now.
    float position() const;
    /// True when the strip is wider than its parent, so it moves.
    bool scrolls() const { return endPoint < startPoint; }

    void Start() override;
    void LateUpdate() override;
    void OnPointerDown(const Vector2& canvasPoint, const UiPlacement& placement) override;
    void OnPointerUp() override;

private:
    /// Reads the screen and canvas: `screenScale`, `endPoint` and the parent's width.
    void Measure();
    /// A finger on the screen this frame that has not lifted.
    bool FingerDown() const;
    /// The drag input of this frame: a finger's sideways pixels / 20, or the pointer's axis / 3.
    float DragInput() const;
    /// Puts the strip at `left`, clamped to its range; true when the range stopped it.
    bool MoveTo(float left);
    void KeepFocusInView(float dt);
    /// True when the mouse is over the strip's rectangle, its buttons included.
    bool UnderPointer() const;

    float viewWidth_ = 0.0f;
    const Selectable* followed_ = nullptr;  ///< the focus last seen
    bool following_ = false;                ///< it is still being brought into view
    bool dragging_ = false;
};

}  // namespace sr
