#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace sr {

/// Work handed to the main thread. Worker threads (a service's dependency
/// check, a remote fetch) `Post` their results; the loop `Drain`s the queue once
/// a frame, so all game logic keeps running on the main thread.
class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    /// Runs everything posted so far, in posting order; work posted while it
    /// runs waits for the next drain. Returns how many items ran.
    std::size_t Drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<std::function<void()>> running_;
    /// Set while `queue_` holds work: an idle frame's drain looks at it instead of locking.
    std::atomic<bool> posted_{false};
};

}  // namespace sr
