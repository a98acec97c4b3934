#pragma once

#include "platform/core/Component.h"

namespace sr {

class CanvasGroup;
class InputSystem;
class Text;

/// Keeps a right-aligned part of a top bar (its own object) clear of the
/// screen's title: on a screen too narrow for both, the part is hidden (its
/// group transparent and letting touches through) until there is room again.
/// The title's width is estimated from its characters, as the UI draws no text
/// before the frame it shows.
class TopBarFit : public Component {
public:
    static constexpr float kCharacterWidth = 0.64f;  ///< a bold capital's advance, in font sizes
    static constexpr float kClearance = 16.0f;      ///< canvas units kept free beside the title

    const Text* title = nullptr;
    CanvasGroup* group = nullptr;  ///< the part's own group
    InputSystem* input = nullptr;  ///< for the screen's size

    /// The canvas x where `title` ends, estimated.
    static float TitleEnd(const Text& title);
    /// True while the part shows.
    bool fits() const { return fits_; }

    void LateUpdate() override;

private:
    bool fits_ = true;
};

}  // namespace sr
