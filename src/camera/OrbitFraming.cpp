/*
 * Works out where on the screen the orbited car should stand so that open panels do not hide it.
 * Update measures the panels and the top bar with CoveredArea, hands both to ShiftBeside and
 * writes the result to the orbit's `framing`. The orbit eases towards that value itself, so it can
 * be set afresh each frame.
 */
#include "camera/OrbitFraming.h"

#include <algorithm>

#include "camera/MouseOrbitImproved.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"

namespace sr {

Vector2 OrbitFraming::ShiftBeside(const UiRect& covered, float reservedTop, float maxShift) {
    const float top = 1.0f - std::clamp(reservedTop, 0.0f, 1.0f);
    const float freeLeft = std::max(covered.min.x, 0.0f);
    const float freeRight = std::max(1.0f - covered.max.x, 0.0f);
    const float freeAbove = std::max(top - covered.max.y, 0.0f);
    const float freeBelow = std::max(covered.min.y, 0.0f);
    // Beside a panel the free part spans the screen's height (below the top bar), above or
    // below a strip its width: compare the areas.
    const float side = std::max(freeLeft, freeRight) * top;
    const float across = std::max(freeAbove, freeBelow);
    Vector2 shift(0.0f);
    if (side >= across) {
        // Centres the car in the wider free side: a panel covering x 0.6 to 1 leaves 0.6 on the
        // left, whose middle is 0.3, so the shift is -0.2.
        shift.x = freeLeft > freeRight ? freeLeft * 0.5f - 0.5f : (covered.max.x + 1.0f) * 0.5f - 0.5f;
    } else {
        // A strip covering y 0 to 0.3 under a top edge of 0.9 has its free middle at 0.6, a shift
        // of +0.1.
        shift.y = freeAbove >= freeBelow ? (covered.max.y + top) * 0.5f - 0.5f : freeBelow * 0.5f - 0.5f;
    }
    return glm::clamp(shift, Vector2(-maxShift), Vector2(maxShift));
}

// Returns one bounding box, so gaps between panels count as covered. Null or inactive panels and
// those outside a canvas are skipped.
std::optional<UiRect> OrbitFraming::CoveredArea(std::span<GameObject* const> panels, const Vector2& screenSize) {
    std::optional<UiRect> area;
    for (const GameObject* panel : panels) {
        if (panel == nullptr || !panel->activeInHierarchy()) continue;
        const Canvas* canvas = panel->GetComponentInParent<Canvas>();
        if (canvas == nullptr) continue;
        const Vector2 canvasSize = canvas->CanvasSize(screenSize);
        const UiPlacement placement = UiLayout::Place(*panel, canvasSize);
        // Starts inside out, so the first corner sets both ends.
        UiRect box{Vector2(1e9f), Vector2(-1e9f)};
        for (const Vector2& corner : {placement.rect.min, placement.rect.max,
                                      Vector2(placement.rect.min.x, placement.rect.max.y),
                                      Vector2(placement.rect.max.x, placement.rect.min.y)}) {
            // Dividing by the canvas size gives fractions, which lets panels from canvases of
            // different sizes be joined.
            const Vector2 at = placement.ToCanvas(corner) / canvasSize;
            box.min = glm::min(box.min, at);
            box.max = glm::max(box.max, at);
        }
        if (!area) {
            area = box;
        } else {
            area->min = glm::min(area->min, box.min);
            area->max = glm::max(area->max, box.max);
        }
    }
    return area;
}

void OrbitFraming::Update() {
    if (orbit == nullptr) return;
    const std::vector<GameObject*>* panels = coveringPanels ? coveringPanels() : nullptr;
    const Vector2 screen = input != nullptr ? input->screenSize() : Vector2(0.0f);
    std::optional<UiRect> covered;
    if (panels != nullptr && screen.x > 0.0f && screen.y > 0.0f) covered = CoveredArea(*panels, screen);
    if (!covered) {
        orbit->framing = Vector2(0.0f);
        return;
    }
    const std::optional<UiRect> bar =
        topBar != nullptr ? CoveredArea(std::span<GameObject* const>(&topBar, 1), screen) : std::nullopt;
    // The bar reserves everything from its lower edge up: an edge at 0.92 takes 0.08. A hidden bar
    // reserves nothing.
    orbit->framing = ShiftBeside(*covered, bar ? 1.0f - bar->min.y : 0.0f, maxShift);
}

}  // namespace sr
