#pragma once

#include <filesystem>
#include <string>

#include "platform/store/JsonRecord.h"

namespace sr {

/// An append-only file of JSON lines, one event per line, written at once.
/// The local analytics and attribution services keep their events this way.
class EventLogFile {
public:
    explicit EventLogFile(std::filesystem::path file);
    ~EventLogFile();
    EventLogFile(const EventLogFile&) = delete;
    EventLogFile& operator=(const EventLogFile&) = delete;

    /// Appends `event` as one compact line. A file that cannot be written (or
    /// is not a regular file: a FIFO or a device is never opened) is logged
    /// once as an error; the game goes on without it.
    void Append(const OrderedJson& event);

    const std::filesystem::path& Path() const { return file_; }

private:
    std::filesystem::path file_;
    int fd_ = -1;
    bool failureLogged_ = false;
};

}  // namespace sr
