#pragma once

#include <glm/mat3x3.hpp>

#include "platform/core/MathTypes.h"
#include "platform/ui/UiRect.h"

namespace sr {

class Canvas;

/// A placed element: its own rectangle and the map from that rectangle's
/// space to the canvas's (turns and scales of the element and its parents).
struct UiPlacement {
    UiRect rect;
    glm::mat3 toCanvas{1.0f};
    Canvas* canvas = nullptr;

    Vector2 ToCanvas(const Vector2& local) const { return Vector2(toCanvas * glm::vec3(local, 1.0f)); }
    Vector2 ToLocal(const Vector2& canvasPoint) const;
    /// True when a canvas point lies inside the (possibly turned) rectangle.
    bool Contains(const Vector2& canvasPoint) const { return rect.Contains(ToLocal(canvasPoint)); }
    /// Uniform size factor of the map (1 when nothing is scaled).
    float scale() const;
};

}  // namespace sr
