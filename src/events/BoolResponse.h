#pragma once

#include "platform/core/ResponseList.h"

namespace ArchitectureTools::Events {

/// Targets a listener calls when its channel is raised, with the raised value.
class BoolResponse : public sr::ResponseList<bool> {};

}  // namespace ArchitectureTools::Events
