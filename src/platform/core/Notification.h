#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace sr {

/// A small multicast change notification (`AmountChanged` and the like).
/// Handlers run in subscription order. A handler may unsubscribe itself or
/// others while the notification runs; handlers subscribed during a run are
/// first called on the next one.
template <typename... Args>
class Notification {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Subscribe(Handler handler) {
        const Id id = ++lastId_;
        // While running, new handlers wait aside so the running one is never moved.
        (depth_ > 0 ? pending_ : slots_).push_back({id, std::move(handler)});
        return id;
    }

    void Unsubscribe(Id id) {
        for (auto* list : {&slots_, &pending_}) {
            for (auto& slot : *list) {
                if (slot.id == id) slot.id = 0;  // the handler is released at compaction
            }
        }
        if (depth_ == 0) Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        const std::size_t n = slots_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (slots_[i].id != 0 && slots_[i].handler) slots_[i].handler(args...);
        }
        --depth_;
        if (depth_ == 0) Compact();
    }

    std::size_t count() const {
        std::size_t live = 0;
        for (const auto& slot : slots_) live += slot.id != 0 ? 1 : 0;
        for (const auto& slot : pending_) live += slot.id != 0 ? 1 : 0;
        return live;
    }

private:
    struct Slot {
        Id id;
        Handler handler;
    };
    void Compact() {
        std::erase_if(slots_, [](const Slot& s) { return s.id == 0; });
        for (auto& slot : pending_) {
            if (slot.id != 0) slots_.push_back(std::move(slot));
        }
        pending_.clear();
    }

    std::vector<Slot> slots_;
    std::vector<Slot> pending_;
    Id lastId_ = 0;
    int depth_ = 0;
};

}  // namespace sr
