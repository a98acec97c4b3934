#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

/// Root of a screen of UI. Its elements are laid out in a reference
/// resolution (1920 x 1080 by default) scaled to the screen: the scale blends
/// between matching the width (0) and the height (1). Canvases with a higher
/// `sortingOrder` are drawn over, and receive the pointer before, lower ones.
class Canvas : public Component {
public:
    Vector2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    /// Screen pixels per canvas unit on a screen of that size.
    float ScaleFactor(const Vector2& screenSize) const;
    /// Size of the canvas in its own units on a screen of that size.
    Vector2 CanvasSize(const Vector2& screenSize) const { return screenSize / ScaleFactor(screenSize); }
};

}  // namespace sr
