#pragma once

#include "platform/core/MathTypes.h"
#include "platform/ui/UiPlacement.h"

namespace sr {

class GameObject;

/// Computes placements of UI elements in a canvas of a given size.
class UiLayout {
public:
    /// Placement of `object`'s rectangle inside the canvas it belongs to, for a
    /// canvas `canvasSize` units large. An object without a RectTransform
    /// takes its parent's rectangle; one outside any canvas uses the whole size.
    static UiPlacement Place(const GameObject& object, const Vector2& canvasSize);
};

}  // namespace sr
