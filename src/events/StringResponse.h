#pragma once

#include <string>
#include "platform/core/ResponseList.h"

namespace ArchitectureTools::Events {

/// Targets a listener calls when its channel is raised, with the raised value.
class StringResponse : public sr::ResponseList<std::string> {};

}  // namespace ArchitectureTools::Events
