/*
 * Sets up anchors and resolves them against a parent's rectangle.
 */
#include "platform/ui/RectTransform.h"


namespace sr {

void RectTransform::Place(const Vector2& anchor, const Vector2& position, const Vector2& size,
                          const Vector2& pivotPoint) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotPoint;
}

void RectTransform::Stretch(const Vector2& min, const Vector2& max) {
    anchorMin = min;
    anchorMax = max;
    anchoredPosition = Vector2(0.0f);
    sizeDelta = Vector2(0.0f);
}

UiRect RectTransform::RectIn(const UiRect& parent) const {
    const Vector2 anchorLow = parent.PointAt(anchorMin);
    const Vector2 anchorHigh = parent.PointAt(anchorMax);
    // A negative `sizeDelta` insets a stretched element: in a parent 0 to 200 wide, -20 gives 180,
    // from 10 to 190 with a centred pivot.
    const Vector2 size = (anchorHigh - anchorLow) + sizeDelta;
    // The pivot also picks the reference point between separated anchors.
    const Vector2 pivotPosition = glm::mix(anchorLow, anchorHigh, pivot) + anchoredPosition;
    UiRect rect;
    rect.min = pivotPosition - pivot * size;
    rect.max = rect.min + size;
    return rect;
}

}  // namespace sr
