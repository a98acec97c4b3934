#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/store/JsonRecord.h"

namespace sr {

/// An append-only file of JSON lines, one event per line, written at once.
/// The local analytics and attribution services keep their events this way.
class EventLogFile {
public:
    explicit EventLogFile(std::filesystem::path file);

    /// Appends `event` as one compact line. A file that cannot be written is
    /// logged once as an error; the game goes on without it.
    void Append(const OrderedJson& event);

    const std::filesystem::path& Path() const { return file_; }

private:
    std::filesystem::path file_;
    std::ofstream out_;
    bool failureLogged_ = false;
};

}  // namespace sr
