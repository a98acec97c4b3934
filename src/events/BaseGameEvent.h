#pragma once

#include <algorithm>
#include <vector>

#include "events/IGameEventListener.h"

namespace ArchitectureTools::Events {

/// A typed event channel: a long-lived asset that components raise and listen
/// to without knowing each other. A listener is held at most once.
///
/// `Raise` calls the listeners last-registered first, walking down the list and
/// reading it again at every step, so a listener that unregisters itself (or
/// deactivates its object) while being called makes no other listener skip or
/// repeat; a listener registered during a raise is first called on the next one.
template <typename T>
class BaseGameEvent {
public:
    BaseGameEvent() = default;
    virtual ~BaseGameEvent() = default;
    BaseGameEvent(const BaseGameEvent&) = delete;
    BaseGameEvent& operator=(const BaseGameEvent&) = delete;

    void RegisterListener(IGameEventListener<T>* listener) {
        if (listener == nullptr) return;
        if (std::find(eventListeners.begin(), eventListeners.end(), listener) == eventListeners.end())
            eventListeners.push_back(listener);
    }

    void UnregisterListener(IGameEventListener<T>* listener) {
        auto it = std::find(eventListeners.begin(), eventListeners.end(), listener);
        if (it != eventListeners.end()) eventListeners.erase(it);
    }

    void Raise(T item) {
        for (auto i = static_cast<long>(eventListeners.size()) - 1; i >= 0; --i) {
            // A listener may remove several others; an index past the end is skipped.
            if (i < static_cast<long>(eventListeners.size())) eventListeners[static_cast<size_t>(i)]->OnEventRaised(item);
        }
    }

    std::vector<IGameEventListener<T>*> eventListeners;
};

}  // namespace ArchitectureTools::Events
