#pragma once

#include "events/Void.h"
#include "events/BaseGameEvent.h"

namespace ArchitectureTools::Events {

/// Channel carrying no value.
class VoidEvent : public BaseGameEvent<Void> {
public:
    using BaseGameEvent<Void>::Raise;
    /// Raises with the empty value.
    void Raise() { BaseGameEvent<Void>::Raise(Void{}); }
};

}  // namespace ArchitectureTools::Events
