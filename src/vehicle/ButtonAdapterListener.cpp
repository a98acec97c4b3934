/*
 * Clicks a UI button once on the frame its input action is pressed, so holding the input does not
 * repeat.
 */
#include "vehicle/ButtonAdapterListener.h"

#include "platform/input/InputAction.h"
#include "platform/ui/Button.h"

namespace sr {

void ButtonAdapterListener::Awake() {
    if (button == nullptr) button = GetComponent<Button>();
}

void ButtonAdapterListener::CheckAction(const InputAction& resolved) {
    if (button != nullptr && resolved.WasPressedThisFrame()) button->Click();
}

}  // namespace sr
