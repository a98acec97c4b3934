/*
 * Reacts only on the frame of the press, so holding the action does not repeat the event.
 */
#include "vehicle/CustomListener.h"

#include "platform/input/InputAction.h"

namespace sr {

void CustomListener::CheckAction(const InputAction& resolved) {
    if (resolved.WasPressedThisFrame()) OnActionTriggered.Invoke();
}

}  // namespace sr
