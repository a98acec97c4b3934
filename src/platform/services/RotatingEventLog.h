#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/JsonRecord.h"

namespace sr {

/// How large an event log may grow.
struct EventLogLimits {
    std::uintmax_t maxFileBytes = 64 * 1024;  ///< the file being written is sealed before it passes this
    int maxSealedFiles = 15;                  ///< sealed files kept; beyond them the oldest is dropped
};

/// Events kept as JSON lines, one object a line, in a folder: the file being
/// written ("analytics.jsonl") and, once it has reached its size, sealed files
/// numbered in the order they were sealed ("analytics.000001.jsonl", ...), so
/// the whole log never holds more than about (maxSealedFiles + 1) x maxFileBytes.
/// Sealed files stay until `Remove` (an upload that went through) or the cap
/// drops the oldest (logged). Each line is written whole with one append.
class RotatingEventLog {
public:
    /// `activeFile` names the file written; the sealed ones sit beside it.
    RotatingEventLog(std::filesystem::path activeFile, EventLogLimits limits = {});
    ~RotatingEventLog();
    RotatingEventLog(const RotatingEventLog&) = delete;
    RotatingEventLog& operator=(const RotatingEventLog&) = delete;

    /// Appends `event` as one compact line, sealing the active file first when
    /// the line would take it past its size. False when it could not be written
    /// (logged once; the game goes on without the file).
    bool Append(const OrderedJson& event);
    /// Seals the active file now when it holds anything; false when there is
    /// nothing to seal or it cannot be renamed.
    bool SealActive();
    /// The sealed files, oldest first.
    std::vector<std::filesystem::path> SealedFiles() const;
    /// Deletes one sealed file (its events have gone where they were going).
    void Remove(const std::filesystem::path& sealedFile);
    /// Deletes every file of the log.
    void DiscardAll();

    bool ActiveHoldsEvents() const;
    const std::filesystem::path& Path() const { return active_; }
    void SetLimits(EventLogLimits limits) { limits_ = limits; }

private:
    std::filesystem::path SealedPath(std::uint64_t number) const;
    /// The number of a sealed file of this log, 0 for any other file.
    std::uint64_t SealedNumber(const std::filesystem::path& file) const;
    void CloseActive();
    void DropOldestBeyondCap();

    std::filesystem::path active_;
    std::string stem_;  ///< "analytics" of "analytics.jsonl"
    EventLogLimits limits_;
    int fd_ = -1;
    std::uintmax_t activeBytes_ = 0;
    bool failureLogged_ = false;
    std::string line_;  ///< reused for every event
};

}  // namespace sr
