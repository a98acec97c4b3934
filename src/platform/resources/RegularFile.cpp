/*
 * Wraps POSIX file calls so that only regular files are read, appended to or replaced, with
 * failures returned as text instead of thrown. ReadAll and OpenForAppend share OpenRegular, which
 * checks the path before opening and the descriptor after. AppendAll does the writing both for
 * append descriptors and for the temporary file that WriteAtomically renames into place.
 */
#include "platform/resources/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sr {

namespace {

/// Opens without blocking (a FIFO with no writer would block a plain open),
/// then keeps the descriptor only for a regular file, in blocking mode.
int OpenRegular(const std::filesystem::path& file, int flags, const char* purpose, std::string& error) {
    struct stat before {};
    // A path that cannot be examined, such as a missing file, goes on to open, which creates it or
    // supplies the reason.
    if (::stat(file.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        error = "not a regular file";
        return -1;
    }
    // The mode 0644 matters only when the flags hold O_CREAT.
    const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::string("cannot be ") + purpose + ": " + std::strerror(errno);
        return -1;
    }
    struct stat info {};
    // The check is repeated on the descriptor because the path may have come to name something
    // else since the first one.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return -1;
    }
    const int status = fcntl(fd, F_GETFL);
    // Only O_NONBLOCK is cleared; the other status flags, O_APPEND among them, are kept.
    if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::optional<std::string> RegularFile::ReadAll(const std::filesystem::path& file, std::string& error) {
    const int fd = OpenRegular(file, O_RDONLY, "read", error);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            // The reason is taken before close, which may change errno. A read interrupted by a
            // signal (EINTR) is simply tried again.
            error = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return text;
}

int RegularFile::OpenForAppend(const std::filesystem::path& file, std::string& error) {
    return OpenRegular(file, O_WRONLY | O_APPEND | O_CREAT, "written", error);
}

bool RegularFile::AppendAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, since repeating it could loop without end.
        if (wrote <= 0) return false;
        // A short write leaves the rest for the next round: 4 of 10 bytes written leaves 6.
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

bool RegularFile::WriteAtomically(const std::filesystem::path& file, std::string_view text, std::string& error) {
    struct stat existing {};
    // lstat does not follow links, so a symbolic link at this path is refused rather than replaced
    // by the rename.
    if (::lstat(file.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        error = "not a regular file";
        return false;
    }
    std::filesystem::path temporary = file;
    // The temporary stands in the same folder, since rename cannot move a file across file
    // systems.
    temporary += ".tmp";
    // A leftover temporary of an earlier crash is simply replaced; O_NOFOLLOW
    // keeps a link planted there from redirecting the write.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::string("cannot be written: ") + std::strerror(errno);
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    const bool written = AppendAll(fd, text) && ::fsync(fd) == 0;
    // Saved here because close and unlink may overwrite errno.
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        error = std::string("cannot be written: ") + std::strerror(writeErrno);
        return false;
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        error = std::string("cannot be replaced: ") + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    // A bare name such as "settings.json" has no parent path, so its folder is the current one.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace sr
