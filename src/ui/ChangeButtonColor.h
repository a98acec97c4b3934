#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

/// Colours the image on its own object as chosen or not (tab buttons, option buttons).
class ChangeButtonColor : public Component {
public:
    Vector4 selected{1.0f};  ///< the chosen look
    Vector4 open{1.0f};      ///< the look of the others

    void Select();
    void Deselect();
};

}  // namespace sr
