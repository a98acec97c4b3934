#pragma once

#include <glm/mat3x3.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"

namespace sr {

class Canvas;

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

/// A placed element: its own rectangle and the map from that rectangle's
/// space to the canvas's (turns and scales of the element and its parents).
struct UiPlacement {
    UiRect rect;
    glm::mat3 toCanvas{1.0f};
    Canvas* canvas = nullptr;

    Vector2 ToCanvas(const Vector2& local) const { return Vector2(toCanvas * glm::vec3(local, 1.0f)); }
    Vector2 ToLocal(const Vector2& canvasPoint) const;
    /// True when a canvas point lies inside the (possibly turned) rectangle.
    bool Contains(const Vector2& canvasPoint) const { return rect.Contains(ToLocal(canvasPoint)); }
    /// Uniform size factor of the map (1 when nothing is scaled).
    float scale() const;
};

/// Computes placements of UI elements in a canvas of a given size.
class UiLayout {
public:
    /// Placement of `object`'s rectangle inside the canvas it belongs to, for a
    /// canvas `canvasSize` units large. An object without a RectTransform
    /// takes its parent's rectangle; one outside any canvas uses the whole size.
    static UiPlacement Place(const GameObject& object, const Vector2& canvasSize);
};

}  // namespace sr
