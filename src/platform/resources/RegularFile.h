#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sr {

/// Opens files the game reads or writes by name (settings, event logs, assets)
/// only when they are regular files. A FIFO, a device or a folder at such a path
/// would block the boot for ever or feed it endless bytes; here it is an error
/// naming the path instead, and nothing waits.
class RegularFile {
public:
    /// The whole content of `file`; nothing, with `error` set to the reason
    /// ("not a regular file", "cannot be read: No such file or directory"), otherwise.
    static std::optional<std::string> ReadAll(const std::filesystem::path& file, std::string& error);

    /// A descriptor for appending to `file`, created when missing; -1 with `error`
    /// set when it cannot be opened or is not a regular file. The caller closes it.
    static int OpenForAppend(const std::filesystem::path& file, std::string& error);

    /// Writes all of `text` at the end of the file behind `fd`; false on a short or failed write.
    static bool AppendAll(int fd, std::string_view text);

    /// Replaces `file` with `text` so that a crash or a full disk at any moment
    /// leaves either the old content or the new one, never a mix: written to
    /// "<file>.tmp", flushed to the disk, renamed over `file`, the folder flushed.
    /// False, with `error` set and `file` as it was, when any step fails (also
    /// when `file` exists and is not a regular file).
    static bool WriteAtomically(const std::filesystem::path& file, std::string_view text, std::string& error);
};

}  // namespace sr
