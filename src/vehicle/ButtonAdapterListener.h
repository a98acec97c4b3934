#pragma once

#include "vehicle/UIInputListener.h"

namespace sr {

class Button;

/// A menu shortcut that clicks its button when the action is triggered, if the button is interactable.
class ButtonAdapterListener : public UIInputListener {
public:
    Button* button = nullptr;  ///< the button on the same object when not set

    void Awake() override;

protected:
    void CheckAction(const InputAction& resolved) override;
};

}  // namespace sr
