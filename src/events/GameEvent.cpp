/*
 * Carries raises of the parameterless channel to listener components, which join its list when
 * enabled, leave it when disabled and answer by invoking their response.
 */
#include "events/GameEvent.h"

#include <algorithm>

#include "events/GameEventListener.h"
#include "platform/core/Log.h"

namespace ArchitectureTools::Events {

void GameEvent::RegisterListener(GameEventListener* listener) {
    if (listener != nullptr) listeners.push_back(listener);
}

void GameEvent::UnregisterListener(GameEventListener* listener) {
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end()) listeners.erase(it);
}

void GameEvent::Raise() {
    for (auto i = static_cast<long>(listeners.size()) - 1; i >= 0; --i) {
        // The call may shrink the list: if three listeners become one during the call at index 2,
        // index 1 is skipped.
        if (i < static_cast<long>(listeners.size())) listeners[static_cast<size_t>(i)]->OnEventRaised();
    }
}

void GameEventListener::OnEnable() {
    if (Event == nullptr) {
        sr::Log::Errorf("GameEventListener on '{}' has no event set", gameObject().name());
        return;
    }
    Event->RegisterListener(this);
}

void GameEventListener::OnDisable() {
    if (Event != nullptr) Event->UnregisterListener(this);
}

void GameEventListener::OnEventRaised() { Response.Invoke(); }

}  // namespace ArchitectureTools::Events
