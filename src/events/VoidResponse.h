#pragma once

#include "events/Void.h"
#include "platform/core/ResponseList.h"

namespace ArchitectureTools::Events {

/// Targets a listener calls when its parameterless channel is raised.
class VoidResponse : public sr::ResponseList<> {
public:
    using sr::ResponseList<>::Invoke;
    void Invoke(Void) { Invoke(); }
};

}  // namespace ArchitectureTools::Events
