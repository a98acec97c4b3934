#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"

namespace sr {

/// Where a UI element sits in its parent, in canvas units (x right, y up):
/// its anchors are fractions of the parent's rectangle; with both anchors at
/// one point the element has `sizeDelta` as its size and its pivot lies
/// `anchoredPosition` from that point; with anchors apart the element
/// stretches with the parent and `sizeDelta` adds to the stretched size. The
/// object's transform scale (x, y) and rotation about Z turn and scale the
/// element, and everything under it, about the pivot.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    Vector2 anchoredPosition{0.0f};
    Vector2 sizeDelta{100.0f};

    /// Anchors, pivot and position for a fixed-size element at an anchor point.
    void Place(const Vector2& anchor, const Vector2& position, const Vector2& size,
               const Vector2& pivotPoint = Vector2(0.5f));
    /// Anchors stretched over the parent's rectangle between `min` and `max`, with no offset.
    void Stretch(const Vector2& min = Vector2(0.0f), const Vector2& max = Vector2(1.0f));

    /// The element's rectangle in its parent's space, given the parent's rectangle.
    UiRect RectIn(const UiRect& parentRect) const;
};

}  // namespace sr
