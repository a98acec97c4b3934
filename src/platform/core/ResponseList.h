#pragma once

#include <functional>
#include <utility>

#include "platform/core/Notification.h"

namespace sr {

/// A list of targets bound in a scene and called in their bound order with the
/// response's argument (what a scene file would wire to a listener or a button).
template <typename... Args>
class ResponseList {
public:
    using Target = std::function<void(Args...)>;
    using Id = typename Notification<Args...>::Id;

    Id AddListener(Target target) { return targets_.Subscribe(std::move(target)); }
    void RemoveListener(Id id) { targets_.Unsubscribe(id); }
    std::size_t count() const { return targets_.count(); }
    void Invoke(Args... args) { targets_.Invoke(args...); }

private:
    Notification<Args...> targets_;
};

}  // namespace sr
