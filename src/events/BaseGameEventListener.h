#pragma once

#include <optional>

#include "events/IGameEventListener.h"
#include "platform/core/Component.h"

namespace ArchitectureTools::Events {

/// A scene component that hears channel `E` (argument `T`) while it is active
/// and then invokes its response list `R` with the raised value. Without a
/// channel it neither registers nor unregisters; without a response it ignores raises.
template <typename T, typename E, typename R>
class BaseGameEventListener : public sr::Component, public IGameEventListener<T> {
public:
    E* GameEvent() const { return gameEvent; }
    /// Changes the channel; an active listener moves its registration along.
    void SetGameEvent(E* channel) {
        if (channel == gameEvent) return;
        if (isActiveAndEnabled() && gameEvent != nullptr) gameEvent->UnregisterListener(this);
        gameEvent = channel;
        if (isActiveAndEnabled() && gameEvent != nullptr) gameEvent->RegisterListener(this);
    }

    void OnEnable() override {
        if (gameEvent != nullptr) gameEvent->RegisterListener(this);
    }
    void OnDisable() override {
        if (gameEvent != nullptr) gameEvent->UnregisterListener(this);
    }

    void OnEventRaised(T item) override {
        if (eventResponse) eventResponse->Invoke(item);
    }

    E* gameEvent = nullptr;
    std::optional<R> eventResponse;
};

}  // namespace ArchitectureTools::Events
