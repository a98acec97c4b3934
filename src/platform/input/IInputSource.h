#pragma once

#include <vector>

#include "platform/input/InputEvent.h"

namespace sr {

/// Where the input system's events come from: SDL in a window, a script in
/// tests and simulations.
class IInputSource {
public:
    virtual ~IInputSource() = default;
    /// Appends the events that happened since the last call.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
};

}  // namespace sr
