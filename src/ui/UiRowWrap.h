#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace sr {

class InputSystem;
class RectTransform;

/// Keeps a row of equal buttons, anchored at the bottom left of their canvas, clear of what stands
/// at the bottom right (the garage's race buttons): where the canvas is too narrow for one row
/// (a 4:3 or square window) the buttons stack into as few rows as fit, filled evenly, the first
/// buttons on the top row. It lays them out again only when the number of rows changes.
class UiRowWrap : public Component {
public:
    std::vector<RectTransform*> items;  ///< in reading order, all of one size
    InputSystem* input = nullptr;       ///< for the screen's size
    float left = 0.0f;                  ///< canvas units from the left edge to the first button
    float bottom = 0.0f;                ///< from the bottom edge to the lowest row
    float gap = 0.0f;                   ///< between buttons and between rows
    float rightReserve = 0.0f;          ///< kept free at the right edge

    /// Rows the buttons take on a canvas `canvasWidth` wide.
    int RowsFor(float canvasWidth) const;
    int rows() const { return rows_; }

    void LateUpdate() override;

private:
    void Place(int rows);

    int rows_ = 0;  ///< as placed, 0 before the first layout
};

}  // namespace sr
