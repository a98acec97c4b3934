#pragma once

#include "events/VoidEvent.h"
#include "platform/core/Component.h"

namespace ArchitectureTools::Events {

/// Raises its channel once, when its scene's first frame starts it. The
/// channel must be set in the scene; an empty one is logged as a misconfiguration.
class SceneStartEventCaller : public sr::Component {
public:
    void Start() override;

    VoidEvent* startEvent = nullptr;
};

}  // namespace ArchitectureTools::Events
