#include "ui/TopBarFit.h"

#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sr {

float TopBarFit::TitleEnd(const Text& title) {
    const auto* rect = title.gameObject().GetComponent<RectTransform>();
    const float left = rect != nullptr ? rect->anchoredPosition.x : 0.0f;
    std::size_t characters = 0;
    for (unsigned char c : title.text)
        if ((c & 0xC0) != 0x80) ++characters;  // one per UTF-8 character
    return left + static_cast<float>(characters) * title.fontSize * kCharacterWidth;
}

void TopBarFit::LateUpdate() {
    if (title == nullptr || group == nullptr || input == nullptr) return;
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    const auto* rect = gameObject().GetComponent<RectTransform>();
    if (canvas == nullptr || rect == nullptr) return;
    const Vector2 screen = input->screenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    // Right-anchored: its left edge lies its width left of where its right edge stands.
    const float left = canvas->CanvasSize(screen).x + rect->anchoredPosition.x - rect->sizeDelta.x;
    fits_ = left >= TitleEnd(*title) + kClearance;
    group->alpha = fits_ ? 1.0f : 0.0f;
    group->interactable = fits_;
    group->blocksRaycasts = fits_;
}

}  // namespace sr
