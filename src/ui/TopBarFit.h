#pragma once

#include "platform/core/Component.h"

namespace sr {

class CanvasGroup;
class InputSystem;
class Text;

/// Keeps a right-aligned part of a top bar (its own object) clear of the screen's title.
///
/// A part that may not shrink (`minScale` 1, the default) is hidden on a screen too narrow for
/// both (its group transparent and letting touches through) until there is room again.
///
/// A part that may shrink (the wallets) scales down about its right edge, never below
/// `minScale`, with `neighbour` (a right-anchored element to its left, such as the settings
/// button, while it is active) keeping its gap to the part, shrunk alike. Where even the
/// smallest size would reach the title, the title steps aside instead (it is switched off, and
/// the part may then use the room up to where the title began).
///
/// The title's width is estimated from its characters, as the UI draws no text before the frame
/// it shows.
class TopBarFit : public Component {
public:
    static constexpr float kCharacterWidth = 0.64f;  ///< a bold capital's advance, in font sizes
    static constexpr float kClearance = 16.0f;      ///< canvas units kept free beside the title

    Text* title = nullptr;
    CanvasGroup* group = nullptr;  ///< the part's own group (a part that hides)
    InputSystem* input = nullptr;  ///< for the screen's size
    float minScale = 1.0f;         ///< below 1 the part shrinks rather than hides
    GameObject* neighbour = nullptr;

    /// The canvas x where `title` ends, estimated.
    static float TitleEnd(const Text& title);
    /// True while the part shows.
    bool fits() const { return fits_; }
    /// The part's size now: 1 at full size.
    float scale() const { return scale_; }

    void LateUpdate() override;

private:
    void Hide(bool hidden);
    void Shrink(float canvasWidth);

    bool fits_ = true;
    float scale_ = 1.0f;
    float neighbourX_ = 0.0f;  ///< the neighbour's own place at full size
    bool neighbourKnown_ = false;
};

}  // namespace sr
