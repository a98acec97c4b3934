#pragma once

#include "platform/core/ResponseList.h"

namespace ArchitectureTools::Events {

/// Targets a listener calls when its channel is raised, with the raised value.
class IntResponse : public sr::ResponseList<int> {};

}  // namespace ArchitectureTools::Events
