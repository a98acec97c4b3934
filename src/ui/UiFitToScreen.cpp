/*
 * Recomputes a panel's even scale each LateUpdate from the canvas height, the reserved bands and
 * the panel's own unscaled height.
 */
#include "ui/UiFitToScreen.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace sr {

float UiFitToScreen::FitScale(float canvasHeight, float height) const {
    const float available = canvasHeight - reservedTop - reservedBottom;
    if (height <= 0.0f || available <= 0.0f) return 1.0f;
    // A panel 1000 high on a canvas of 900 with 50 reserved at each end gets 800 / 1000 = 0.8.
    return std::min(1.0f, available / height);
}

void UiFitToScreen::LateUpdate() {
    const RectTransform* rect = GetComponent<RectTransform>();
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    if (rect == nullptr || canvas == nullptr) return;
    const Vector2 screen = input != nullptr ? input->screenSize() : screenSize;
    const float scale = FitScale(canvas->CanvasSize(screen).y, rect->sizeDelta.y);
    const Vector3 now = transform().localScale();
    // Written only when it differs.
    if (now.x != scale || now.y != scale) transform().SetLocalScale(Vector3(scale, scale, 1.0f));
}

}  // namespace sr
