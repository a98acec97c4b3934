/*
 * Looks up a named action at start and hands it to the subclass hook each frame; a missing action
 * is logged and leaves the component idle.
 */
#include "vehicle/UIInputListener.h"

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

namespace sr {

void UIInputListener::Start() {
    action = actionAsset != nullptr ? actionAsset->action(actionName) : nullptr;
    if (action == nullptr) Log::Warningf("Input action '{}' not found", actionName);
}

void UIInputListener::Update() {
    if (locked || action == nullptr) return;
    CheckAction(*action);
}

}  // namespace sr
