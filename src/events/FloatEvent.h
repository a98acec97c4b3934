#pragma once

#include "events/BaseGameEvent.h"

namespace ArchitectureTools::Events {

/// Channel carrying a float.
class FloatEvent : public BaseGameEvent<float> {};

}  // namespace ArchitectureTools::Events
