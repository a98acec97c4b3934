#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace sr {

float Canvas::ScaleFactor(const Vector2& screen) const {
    if (screen.x <= 0.0f || screen.y <= 0.0f || referenceResolution.x <= 0.0f ||
        referenceResolution.y <= 0.0f) {
        return 1.0f;
    }
    // Blending in log space keeps a 2x wider screen and a 2x taller one symmetric.
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(w + (h - w) * match);
}

}  // namespace sr
