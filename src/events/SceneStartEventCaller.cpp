/*
 * Raises the configured channel when the component starts, or logs an error naming the object if
 * none is set.
 */
#include "events/SceneStartEventCaller.h"

#include "platform/core/Log.h"

namespace ArchitectureTools::Events {

void SceneStartEventCaller::Start() {
    if (startEvent == nullptr) {
        sr::Log::Errorf("SceneStartEventCaller on '{}' has no start event set", gameObject().name());
        return;
    }
    startEvent->Raise();
}

}  // namespace ArchitectureTools::Events
