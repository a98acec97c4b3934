#pragma once

#include <vector>

namespace ArchitectureTools::Events {

class GameEventListener;

/// The older parameterless channel. Unlike the typed channels it keeps a
/// listener as often as it was registered, and calls it that often.
class GameEvent {
public:
    GameEvent() = default;
    GameEvent(const GameEvent&) = delete;
    GameEvent& operator=(const GameEvent&) = delete;

    void RegisterListener(GameEventListener* listener);
    /// Removes the first occurrence only.
    void UnregisterListener(GameEventListener* listener);
    /// Calls the listeners last-registered first (see BaseGameEvent::Raise).
    void Raise();

    std::vector<GameEventListener*> listeners;
};

}  // namespace ArchitectureTools::Events
