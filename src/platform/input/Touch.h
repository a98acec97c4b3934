#pragma once

#include "platform/core/MathTypes.h"

namespace sr {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame. Positions are pixels from the
/// bottom-left corner; an ended finger is reported for one frame.
struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};  ///< movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace sr
