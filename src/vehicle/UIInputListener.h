#pragma once

#include <string>

#include "platform/core/Component.h"

namespace sr {

class InputAction;
class InputSystem;

/// Base of the menu shortcuts: resolves its input action by name when it
/// starts and, every frame unless locked, lets the subclass react to it.
class UIInputListener : public Component {
public:
    const InputAction* action = nullptr;  ///< resolved at start
    bool locked = false;
    std::string actionName;
    InputSystem* actionAsset = nullptr;   ///< the input system whose action set is searched

    /// While locked the listener ignores its action.
    void SetInputsLock(bool setLocked) { locked = setLocked; }

    void Start() override;
    void Update() override;

protected:
    /// Called every frame while not locked and the action exists.
    virtual void CheckAction(const InputAction& resolved) = 0;
};

}  // namespace sr
