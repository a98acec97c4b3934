#pragma once

#include <string>

#include "events/BaseGameEvent.h"

namespace ArchitectureTools::Events {

/// Channel carrying a string.
class StringEvent : public BaseGameEvent<std::string> {};

}  // namespace ArchitectureTools::Events
