/*
 * Keeps a copy of each line the log delivers between construction and destruction, behind its own
 * mutex because writers and readers may be on different threads.
 */
#include "platform/core/LogCapture.h"

#include <algorithm>

namespace sr {

LogCapture::LogCapture() { Log::Attach(*this); }

// Detaches before the members are destroyed, so no line can arrive at a dead list.
LogCapture::~LogCapture() { Log::Detach(*this); }

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    // Copied under the lock, so callers can iterate while lines keep arriving.
    return entries_;
}

std::size_t LogCapture::Count(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(fragment) != std::string::npos;
    }));
}

bool LogCapture::HasExact(LogLevel level, std::string_view message) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.level == level && e.message == message; });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void LogCapture::Append(LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(message)});
}

}  // namespace sr
