/*
 * Works out how many rows a set of equal buttons needs for the current canvas width and stacks
 * them from the bottom left. LateUpdate measures the canvas each frame and calls Place only when
 * RowsFor gives a number other than the one last placed.
 */
#include "ui/UiRowWrap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace sr {

int UiRowWrap::RowsFor(float canvasWidth) const {
    if (items.empty() || items.front() == nullptr) return 1;
    const float width = items.front()->sizeDelta.x;
    const float room = canvasWidth - left - rightReserve;
    // One gap is added to the room because the last button in a row has none after it. With room
    // 1000, width 300 and gap 20, 1020 / 320 floors to 3 per row, so six buttons take two rows.
    const int perRow = std::max(1, static_cast<int>(std::floor((room + gap) / (width + gap))));
    const int count = static_cast<int>(items.size());
    return (count + perRow - 1) / perRow;
}

void UiRowWrap::LateUpdate() {
    if (input == nullptr || items.empty()) return;
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    const Vector2 screen = input->screenSize();
    if (canvas == nullptr || screen.x <= 0.0f || screen.y <= 0.0f) return;
    const int rows = RowsFor(canvas->CanvasSize(screen).x);
    // `rows_` starts at 0 and RowsFor returns at least 1, so the first measurable frame places the
    // buttons.
    if (rows != rows_) Place(rows);
}

void UiRowWrap::Place(int rows) {
    rows_ = rows;
    const int count = static_cast<int>(items.size());
    const int perRow = (count + rows - 1) / rows;  // evenly: 3 and 3 rather than 5 and 1
    for (int i = 0; i < count; ++i) {
        RectTransform* item = items[static_cast<std::size_t>(i)];
        if (item == nullptr) continue;
        const int row = i / perRow;  // 0 is the top row
        const int column = i % perRow;
        item->anchoredPosition.x = left + static_cast<float>(column) * (item->sizeDelta.x + gap);
        item->anchoredPosition.y = bottom + static_cast<float>(rows - 1 - row) * (item->sizeDelta.y + gap);
    }
}

}  // namespace sr
