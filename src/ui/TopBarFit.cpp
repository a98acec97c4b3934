/*
 * Compares, in canvas units, the room right of the title with the width of a right-anchored part,
 * again at each LateUpdate. From minScale it either hides the part or hands over to Shrink, which
 * scales it and may switch the title off.
 */
#include "ui/TopBarFit.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sr {

// A title of 6 characters at x 20 and font size 40 ends at 20 + 6 * 40 * 0.64 = 173.6.
float TopBarFit::TitleEnd(const Text& title) {
    const auto* rect = title.gameObject().GetComponent<RectTransform>();
    const float left = rect != nullptr ? rect->anchoredPosition.x : 0.0f;
    std::size_t characters = 0;
    for (unsigned char c : title.text)
        if ((c & 0xC0) != 0x80) ++characters;  // one per UTF-8 character
    return left + static_cast<float>(characters) * title.fontSize * kCharacterWidth;
}

void TopBarFit::LateUpdate() {
    if (title == nullptr || input == nullptr) return;
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    const auto* rect = gameObject().GetComponent<RectTransform>();
    if (canvas == nullptr || rect == nullptr) return;
    const Vector2 screen = input->screenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    const float canvasWidth = canvas->CanvasSize(screen).x;
    if (minScale < 1.0f) {
        Shrink(canvasWidth);
        return;
    }
    // Right-anchored: its left edge lies its width left of where its right edge stands.
    const float left = canvasWidth + rect->anchoredPosition.x - rect->sizeDelta.x;
    // On a canvas 1280 wide, a part at x -20 and 400 wide starts at 860, so it hides once the
    // title ends beyond 844.
    Hide(left < TitleEnd(*title) + kClearance);
}

// Only the group changes; the object stays active, so a later LateUpdate can show the part again.
void TopBarFit::Hide(bool hidden) {
    fits_ = !hidden;
    if (group == nullptr) return;
    group->alpha = fits_ ? 1.0f : 0.0f;
    group->interactable = fits_;
    group->blocksRaycasts = fits_;
}

void TopBarFit::Shrink(float canvasWidth) {
    auto* rect = gameObject().GetComponent<RectTransform>();
    RectTransform* beside = neighbour != nullptr ? neighbour->GetComponent<RectTransform>() : nullptr;
    // Taken once, before the code below first moves the neighbour; reading the moved position
    // later would distort the gap.
    if (beside != nullptr && !neighbourKnown_) {
        neighbourX_ = beside->anchoredPosition.x;
        neighbourKnown_ = true;
    }
    const bool besideShown = beside != nullptr && neighbour->activeSelf();
    const float right = canvasWidth + rect->anchoredPosition.x;
    const float fullLeftOfPart = rect->anchoredPosition.x - rect->sizeDelta.x;
    const float gap = fullLeftOfPart - neighbourX_;  // from the neighbour's right edge to the part's left
    const float width = rect->sizeDelta.x + (besideShown ? gap + beside->sizeDelta.x : 0.0f);
    const auto* titleRect = title->gameObject().GetComponent<RectTransform>();
    const float titleLeft = titleRect != nullptr ? titleRect->anchoredPosition.x : 0.0f;

    // Uses the title's text, not its active state, so a title switched off comes back once there
    // is room. The result can be negative, which also drops the title.
    const float besideTitle = (right - TitleEnd(*title) - kClearance) / width;
    const bool titleShown = besideTitle >= minScale;
    const float room = titleShown ? besideTitle : (right - titleLeft) / width;
    scale_ = std::clamp(room, minScale, 1.0f);
    fits_ = true;
    if (title->gameObject().activeSelf() != titleShown) title->gameObject().SetActive(titleShown);

    gameObject().transform().SetLocalScale(Vector3(scale_, scale_, 1.0f));
    // With the part at x -20, 300 wide and a gap of 10, the neighbour stands at -330 at full size
    // and at -175 at scale 0.5.
    if (beside == nullptr) return;
    // The neighbour keeps its gap, shrunk alike, and moves in as the part narrows.
    beside->anchoredPosition.x = rect->anchoredPosition.x - (rect->sizeDelta.x + gap) * scale_;
    neighbour->transform().SetLocalScale(Vector3(scale_, scale_, 1.0f));
}

}  // namespace sr
