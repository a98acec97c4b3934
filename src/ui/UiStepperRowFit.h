#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace sr {

class InputSystem;
class RectTransform;

/// Keeps a stepper (the shop's "<", page counter and ">", one group anchored at the bottom left of
/// its canvas) clear of the buttons anchored at the bottom right beside it (buy, select, tune, the
/// test drive), on any width of window. In order of preference the stepper stands at `preferredX`,
/// at the left margin, or, where even that would reach the buttons, on a row of its own above them
/// with the message line moved beside it. The buttons' room is reckoned with all of them, shown or
/// not, so the stepper never jumps under the pointer while the player pages through the list.
class UiStepperRowFit : public Component {
public:
    enum class Placement { Preferred, AtMargin, Lifted };

    RectTransform* stepper = nullptr;       ///< anchored and pivoted at its bottom left
    std::vector<RectTransform*> rightButtons;  ///< anchored at the bottom right
    RectTransform* message = nullptr;       ///< a right-aligned label anchored at the bottom right; may be null
    InputSystem* input = nullptr;           ///< for the screen's size
    float preferredX = 0.0f;                ///< canvas units from the left edge, on a wide screen
    float margin = 48.0f;                   ///< from the left and bottom edges
    float gap = 16.0f;                      ///< kept between the stepper and the buttons

    /// Where the stepper goes on a canvas `canvasWidth` units wide.
    Placement PlacementFor(float canvasWidth) const;
    Placement placement() const { return placement_; }

    void Start() override;
    void LateUpdate() override;

private:
    /// The left edge of the leftmost button, in canvas units from the canvas's left edge.
    float ButtonsLeft(float canvasWidth) const;
    float ButtonsTop() const;
    void Place(Placement placement, float canvasWidth);

    Placement placement_ = Placement::Preferred;
    bool placed_ = false;
    float placedWidth_ = 0.0f;
    float messageY_ = 0.0f;      ///< the message's own place, kept for the wide layouts
    float messageWidth_ = 0.0f;
};

}  // namespace sr
