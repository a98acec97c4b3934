#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <memory>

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
        for (LogCapture* capture : state.captures) capture->Append(level, message);
    }
    if (static_cast<int>(level) < state.minimumLevel.load()) return;
    if (state.console.load()) state.logger->log(ToSpd(level), "{}", message);
}

void Log::SetMinimumLevel(LogLevel level) { State().minimumLevel = static_cast<int>(level); }
void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }

LogCapture::LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase(state.captures, this);
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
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
