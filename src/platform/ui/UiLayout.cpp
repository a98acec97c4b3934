/*
 * Finds an element's rectangle and its map to the canvas by recursing up to the nearest canvas or
 * the root, then applying each RectTransform on the way back down.
 */
#include "platform/ui/UiLayout.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_transform_2d.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace sr {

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
    // Without a RectTransform the parent's placement passes on unchanged, and the object's own
    // turn and scale are not applied.
    if (rt == nullptr) return placement;

    const UiRect rect = rt->RectIn(placement.rect);
    const Vector2 pivotPoint = rect.PointAt(rt->pivot);
    const Transform& t = object.transform();
    const Vector3 scale = t.localScale();
    const float angle = math::EulerAngles(t.localRotation()).z * math::kDeg2Rad;
    glm::mat3 local(1.0f);
    // Turn and scale happen about the pivot. The last factor acts first: with pivot (100, 50) and
    // scale 2, (110, 50) becomes (10, 0), then (20, 0), then (120, 50).
    local = glm::translate(local, pivotPoint);
    if (angle != 0.0f) local = glm::rotate(local, angle);
    local = glm::scale(local, Vector2(scale.x, scale.y));
    local = glm::translate(local, -pivotPoint);
    placement.toCanvas = placement.toCanvas * local;
    placement.rect = rect;
    return placement;
}

}  // namespace sr
