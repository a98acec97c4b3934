#pragma once

#include "platform/core/ResponseList.h"
#include "platform/ui/Selectable.h"

namespace sr {

/// A button: a click (press and release over it) invokes `onClick` while it is interactable.
class Button : public Selectable {
public:
    ResponseList<> onClick;

    /// Clicks it from code (menu shortcuts): invokes `onClick` if interactable.
    void Click() {
        if (IsInteractable()) onClick.Invoke();
    }
    void OnPointerClick() override { Click(); }
};

}  // namespace sr
