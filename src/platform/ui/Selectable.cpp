/*
 * Decides whether an element reacts to input and which tint it shows: disabled wins over pressed,
 * and pressed over highlighted.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"

namespace sr {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::StateOf(gameObject()).interactable;
}

Vector4 Selectable::CurrentTint() const {
    if (!IsInteractable()) return tints.disabled;
    if (pressed_) return tints.pressed;
    if (hovered_ || focused_) return tints.highlighted;
    return tints.normal;
}

}  // namespace sr
