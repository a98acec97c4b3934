#pragma once

#include "platform/core/ResponseList.h"
#include "vehicle/UIInputListener.h"

namespace sr {

/// A menu shortcut that raises `OnActionTriggered` when its action is triggered.
class CustomListener : public UIInputListener {
public:
    ResponseList<> OnActionTriggered;

protected:
    void CheckAction(const InputAction& resolved) override;
};

}  // namespace sr
