#pragma once

#include "platform/core/Component.h"
#include "platform/core/ResponseList.h"

namespace ArchitectureTools::Events::Bridges {

/// Turns a bool into one of two responses; bound as the target of a
/// `BoolListener`'s response.
class BoolEventBridge : public sr::Component {
public:
    void Raise(bool arg) {
        if (arg) {
            OnTrue.Invoke();
        } else {
            OnFalse.Invoke();
        }
    }

    sr::ResponseList<> OnTrue;
    sr::ResponseList<> OnFalse;
};

}  // namespace ArchitectureTools::Events::Bridges
