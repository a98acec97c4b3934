#pragma once

#include "platform/input/IInputSource.h"

namespace sr {

/// Two sources read as one: each poll delivers the first source's events,
/// then the second's. The window merges the events a script synthesises
/// after the device's own, so scripted and real input take the same path.
class MergedInputSource : public IInputSource {
public:
    MergedInputSource(IInputSource& first, IInputSource& second) : first_(first), second_(second) {}

    void Poll(std::vector<InputEvent>& out) override {
        first_.Poll(out);
        second_.Poll(out);
    }

private:
    IInputSource& first_;
    IInputSource& second_;
};

}  // namespace sr
