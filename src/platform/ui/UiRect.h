#pragma once

#include "platform/core/MathTypes.h"

namespace sr {

/// An axis-aligned rectangle in UI units: x to the right, y up.
struct UiRect {
    Vector2 min{0.0f};
    Vector2 max{0.0f};

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    bool Contains(const Vector2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    /// The point at fractions (0, 0) bottom-left .. (1, 1) top-right.
    Vector2 PointAt(const Vector2& fraction) const { return min + fraction * size(); }
};

}  // namespace sr
