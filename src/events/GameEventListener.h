#pragma once

#include "platform/core/Component.h"
#include "platform/core/ResponseList.h"

namespace ArchitectureTools::Events {

class GameEvent;

/// Hears a `GameEvent` while active and invokes `Response`. Its channel must be
/// set in the scene; an empty one is logged as a misconfiguration.
class GameEventListener : public sr::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnEventRaised();

    GameEvent* Event = nullptr;
    sr::ResponseList<> Response;
};

}  // namespace ArchitectureTools::Events
