#pragma once

#include "events/BaseGameEvent.h"

namespace ArchitectureTools::Events {

/// Channel carrying an int.
class IntEvent : public BaseGameEvent<int> {};

}  // namespace ArchitectureTools::Events
