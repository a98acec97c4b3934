/*
 * Hands each line first to the attached captures and then, if the level and console switches allow
 * it, to standard error. Captures therefore also receive lines that the filter drops. One mutex
 * guards the capture list, while the switches are atomics read without it.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/core/LogCapture.h"

namespace sr {
namespace {

// The log is process-wide by nature (like standard error); captures register here.
struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    std::atomic<int> minimumLevel{static_cast<int>(LogLevel::Info)};
    std::atomic<bool> console{true};
    std::shared_ptr<spdlog::logger> logger;

    LogState() {
        logger = std::make_shared<spdlog::logger>("streetracer",
                                                  std::make_shared<spdlog::sinks::stderr_sink_mt>());
        logger->set_pattern("[%l] %v");
        logger->set_level(spdlog::level::info);
    }
};

LogState& State() {
    // Built on first use, so logging already works during static initialization, and concurrent
    // first calls are synchronized by the language.
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    {
        std::lock_guard lock(state.mutex);
        // Append runs under the list lock, so Detach cannot return while a line is being
        // delivered. Append must not log itself, as the mutex is not recursive.
        for (LogCapture* capture : state.captures) capture->Append(level, message);
    }
    // Relies on the enum order: with Warning (1) as the minimum, Info (0) stops here.
    if (static_cast<int>(level) < state.minimumLevel.load()) return;
    // The message is passed as an argument, so braces in it are not read as format fields.
    if (state.console.load()) state.logger->log(ToSpd(level), "{}", message);
}

void Log::SetMinimumLevel(LogLevel level) { State().minimumLevel = static_cast<int>(level); }
void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }

void Log::Attach(LogCapture& capture) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.captures.push_back(&capture);
}

void Log::Detach(LogCapture& capture) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase(state.captures, &capture);
}

}  // namespace sr
