#pragma once

#include "events/BaseGameEvent.h"

namespace ArchitectureTools::Events {

/// Channel carrying a bool.
class BoolEvent : public BaseGameEvent<bool> {};

}  // namespace ArchitectureTools::Events
