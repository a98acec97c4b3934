#include "platform/core/MainThreadQueue.h"

namespace sr {

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
    posted_.store(true, std::memory_order_release);
}

std::size_t MainThreadQueue::Drain() {
    // Work posted after this look waits for the next frame's drain, as it would behind the lock.
    if (!posted_.load(std::memory_order_acquire)) return 0;
    {
        std::lock_guard lock(mutex_);
        posted_.store(false, std::memory_order_relaxed);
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
