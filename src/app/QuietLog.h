#pragma once

#include "platform/core/Log.h"

namespace sr {

/// Cuts the log to warnings while it lives: in the headless battle commands the
/// battles' own lines (ratings, results) are not the command's output.
class QuietLog {
public:
    QuietLog() { Log::SetMinimumLevel(LogLevel::Warning); }
    ~QuietLog() { Log::SetMinimumLevel(LogLevel::Info); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

}  // namespace sr
