#include "platform/core/MainThreadQueue.h"

namespace sr {

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

std::size_t MainThreadQueue::Drain() {
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return 0;
        running_.swap(queue_);
    }
    const std::size_t count = running_.size();
    for (auto& work : running_) work();
    running_.clear();
    return count;
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace sr
