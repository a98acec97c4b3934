#pragma once

#include <spdlog/fmt/fmt.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

/// Severity of a log line. The game logs at exactly these three levels.
enum class LogLevel { Info, Warning, Error };

/// The engine log: plain text lines at three levels, written to standard error
/// through spdlog. Messages are passed through unchanged, so a line the game
/// quotes elsewhere appears exactly as written.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);

    template <typename... Args>
    static void Infof(fmt::format_string<Args...> format, Args&&... args) {
        Info(fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warningf(fmt::format_string<Args...> format, Args&&... args) {
        Warning(fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Errorf(fmt::format_string<Args...> format, Args&&... args) {
        Error(fmt::format(format, std::forward<Args>(args)...));
    }

    static void Write(LogLevel level, std::string_view message);

    /// Lines below this level are dropped (simulations run quietly at Warning).
    static void SetMinimumLevel(LogLevel level);
    /// When false, nothing goes to standard error (captures still see every line).
    static void SetConsoleEnabled(bool enabled);
};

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
