#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace sr {

/// One captured log line.
struct LogEntry {
    LogLevel level;
    std::string message;
};

/// Collects every log line written while it exists; tests use it to check
/// that a failure was reported with the right words. Captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    /// Number of lines at `level` whose text contains `fragment`.
    std::size_t Count(LogLevel level, std::string_view fragment = {}) const;
    bool Contains(LogLevel level, std::string_view fragment) const { return Count(level, fragment) > 0; }
    /// True when a line at `level` equals `message` exactly.
    bool HasExact(LogLevel level, std::string_view message) const;
    void Clear();

    void Append(LogLevel level, std::string_view message);

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

}  // namespace sr
