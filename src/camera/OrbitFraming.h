#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"

namespace sr {

class GameObject;
class InputSystem;
class MouseOrbitImproved;

/// Keeps the orbit camera's car in view beside the UI that covers part of the
/// screen: each frame it measures the panels on show (an open side panel, a
/// strip of cards) and sets the orbit's `framing` so the car stands in the
/// middle of the largest free part of the screen; the orbit glides there.
class OrbitFraming : public Component {
public:
    MouseOrbitImproved* orbit = nullptr;
    const InputSystem* input = nullptr;  ///< the screen's size
    /// The panels that cover the view now; null or empty: the car stands in the middle.
    std::function<const std::vector<GameObject*>*()> coveringPanels;
    /// The bar across the top that the screen never frees (the top bar); may be null.
    GameObject* topBar = nullptr;
    /// The car never moves further than this from the centre (fraction of the viewport).
    float maxShift = 0.3f;

    /// The offset from the viewport's centre (fractions, x right, y up) that puts the car in
    /// the middle of the largest free part of the screen beside `covered` (viewport fractions,
    /// 0..1 from the bottom-left corner): left or right of a side panel, above or below a strip.
    /// The top `reservedTop` (a fraction) counts as taken.
    static Vector2 ShiftBeside(const UiRect& covered, float reservedTop, float maxShift);
    /// What `panels` cover together, in viewport fractions; none when none of them shows.
    static std::optional<UiRect> CoveredArea(std::span<GameObject* const> panels, const Vector2& screenSize);

    void Update() override;
};

}  // namespace sr
