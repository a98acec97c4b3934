#pragma once

#include "platform/core/MathTypes.h"

namespace sr {

/// A pointer over the screen as the UI sees it: the mouse or one finger.
/// Positions are in screen pixels from the bottom-left corner, y up.
struct UiPointer {
    static constexpr int kMouseId = -1;
    int id = kMouseId;
    Vector2 position{0.0f};
    bool down = false;
};

}  // namespace sr
