#include "platform/ui/RectTransform.h"

#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_transform_2d.hpp>

#include "platform/core/MathUtil.h"
#include "platform/ui/Canvas.h"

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
    const Vector2 size = (anchorHigh - anchorLow) + sizeDelta;
    const Vector2 pivotPosition = glm::mix(anchorLow, anchorHigh, pivot) + anchoredPosition;
    UiRect rect;
    rect.min = pivotPosition - pivot * size;
    rect.max = rect.min + size;
    return rect;
}

Vector2 UiPlacement::ToLocal(const Vector2& canvasPoint) const {
    return Vector2(glm::inverse(toCanvas) * glm::vec3(canvasPoint, 1.0f));
}

float UiPlacement::scale() const { return std::sqrt(std::abs(glm::determinant(glm::mat2(toCanvas)))); }

UiPlacement UiLayout::Place(const GameObject& object, const Vector2& canvasSize) {
    const Transform* parent = object.transform().parent();
    UiPlacement placement;
    if (Canvas* canvas = object.GetComponent<Canvas>()) {
        // A canvas covers the whole screen in its own units.
        placement.rect = UiRect{Vector2(0.0f), canvasSize};
        placement.canvas = canvas;
        return placement;
    }
    if (parent == nullptr) {
        placement.rect = UiRect{Vector2(0.0f), canvasSize};
    } else {
        placement = Place(parent->gameObject(), canvasSize);
    }
    const RectTransform* rt = object.GetComponent<RectTransform>();
    if (rt == nullptr) return placement;

    const UiRect rect = rt->RectIn(placement.rect);
    const Vector2 pivotPoint = rect.PointAt(rt->pivot);
    const Transform& t = object.transform();
    const Vector3 scale = t.localScale();
    const float angle = math::EulerAngles(t.localRotation()).z * math::kDeg2Rad;
    glm::mat3 local(1.0f);
    local = glm::translate(local, pivotPoint);
    if (angle != 0.0f) local = glm::rotate(local, angle);
    local = glm::scale(local, Vector2(scale.x, scale.y));
    local = glm::translate(local, -pivotPoint);
    placement.toCanvas = placement.toCanvas * local;
    placement.rect = rect;
    return placement;
}

}  // namespace sr
