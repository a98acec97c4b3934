#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

/// Something the UI draws in its object's rectangle: a colour (linear RGBA
/// 0..1, alpha times the canvas groups' alpha) and whether it catches the
/// pointer. Text and Image derive from it.
class Graphic : public Component {
public:
    Vector4 color{1.0f};
    /// When true the pointer stops at this element (and its click goes to the
    /// nearest button, toggle or slider on it or its parents).
    bool raycastTarget = true;
};

}  // namespace sr
