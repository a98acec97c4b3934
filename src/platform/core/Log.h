#pragma once

#include <spdlog/fmt/fmt.h>

#include <string_view>
#include <utility>

namespace sr {

class LogCapture;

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

private:
    friend class LogCapture;
    /// A capture sees every line written from `Attach` until its `Detach`.
    static void Attach(LogCapture& capture);
    static void Detach(LogCapture& capture);
};

}  // namespace sr
