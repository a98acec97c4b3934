#pragma once

#include "events/VoidEvent.h"
#include "platform/core/Component.h"

namespace ArchitectureTools::Events {

/// Raises its channel every time its object becomes active.
class RaiseVoidOnEnable : public sr::Component {
public:
    void OnEnable() override {
        if (EventToRaise != nullptr) EventToRaise->Raise();
    }

    VoidEvent* EventToRaise = nullptr;
};

}  // namespace ArchitectureTools::Events
