#pragma once

namespace ArchitectureTools::Events {

/// Something a typed channel can call when it is raised.
template <typename T>
class IGameEventListener {
public:
    virtual ~IGameEventListener() = default;
    virtual void OnEventRaised(T item) = 0;
};

}  // namespace ArchitectureTools::Events
