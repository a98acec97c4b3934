/*
 * Appends events to an active file and, when the next line would pass the size limit, renames that
 * file to the next sealed number and starts a new one. The folder itself is the record of the
 * sealed files: it is listed anew each time and numbers are parsed from the names, so files from
 * earlier runs are picked up. `fd_` and `activeBytes_` describe the active file and have to change
 * together with it, which is why sealing and discarding close the descriptor first.
 */
#include "platform/services/RotatingEventLog.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/resources/RegularFile.h"

namespace sr {

namespace {
constexpr const char* kExtension = ".jsonl";
constexpr int kNumberDigits = 6;
}  // namespace

RotatingEventLog::RotatingEventLog(std::filesystem::path activeFile, EventLogLimits limits)
    : active_(std::move(activeFile)), stem_(active_.stem().string()), limits_(limits) {}

RotatingEventLog::~RotatingEventLog() { CloseActive(); }

void RotatingEventLog::CloseActive() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Pads to six digits, so 42 gives "analytics.000042.jsonl"; larger numbers simply get longer, and
// the buffer holds the 20 digits of the largest 64-bit value.
std::filesystem::path RotatingEventLog::SealedPath(std::uint64_t number) const {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%0*llu", kNumberDigits, static_cast<unsigned long long>(number));
    return active_.parent_path() / (stem_ + "." + digits + kExtension);
}

std::uint64_t RotatingEventLog::SealedNumber(const std::filesystem::path& file) const {
    const std::string name = file.filename().string();
    const std::string prefix = stem_ + ".";
    if (!name.starts_with(prefix) || !name.ends_with(kExtension)) return 0;
    // For "analytics.jsonl" the prefix and the extension share the dot, so the length 15 - 10 - 6
    // wraps round to the largest value. `substr` then takes the rest, "jsonl", which the digit
    // test turns away.
    const std::string_view digits =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - std::string_view(kExtension).size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    std::uint64_t number = 0;
    // A number too large for 64 bits leaves `number` at 0, so such a file is not taken as one of
    // this log's.
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

std::vector<std::filesystem::path> RotatingEventLog::SealedFiles() const {
    std::vector<std::pair<std::uint64_t, std::filesystem::path>> found;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(active_.parent_path(), ec)) {
        const std::uint64_t number = SealedNumber(entry.path());
        if (number != 0 && entry.is_regular_file(ec)) found.emplace_back(number, entry.path());
    }
    // Sorted by number, not by name: as text, "1000000" would come before "999999".
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> files;
    files.reserve(found.size());
    for (auto& [number, path] : found) files.push_back(std::move(path));
    return files;
}

bool RotatingEventLog::ActiveHoldsEvents() const {
    // Asks the disk instead of `activeBytes_`, which is still 0 before the first append even if an
    // earlier run left events behind.
    struct stat info {};
    return ::stat(active_.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

bool RotatingEventLog::SealActive() {
    if (!ActiveHoldsEvents()) return false;
    // An open descriptor would follow the file through the rename, and later events would land in
    // the sealed file.
    CloseActive();
    const std::vector<std::filesystem::path> sealed = SealedFiles();
    // One past the highest number present: with 3 and 5 in the folder the next is 6. Once all
    // sealed files are gone, numbering starts again at 1.
    const std::uint64_t next = sealed.empty() ? 1 : SealedNumber(sealed.back()) + 1;
    std::error_code ec;
    std::filesystem::rename(active_, SealedPath(next), ec);
    if (ec) {
        Log::Errorf("Event log \"{}\" cannot be sealed: {}", active_.filename().string(), ec.message());
        return false;
    }
    activeBytes_ = 0;
    DropOldestBeyondCap();
    return true;
}

void RotatingEventLog::DropOldestBeyondCap() {
    std::vector<std::filesystem::path> sealed = SealedFiles();
    // At least one sealed file is kept, even with a limit of 0 or less; otherwise the file just
    // sealed would be deleted at once.
    const std::size_t cap = static_cast<std::size_t>(std::max(limits_.maxSealedFiles, 1));
    // With 17 files and a cap of 15, indexes 0 and 1 go, the oldest two. Adding to `i` avoids an
    // unsigned subtraction that would wrap when there are fewer files than the cap.
    for (std::size_t i = 0; i + cap < sealed.size(); ++i) {
        std::error_code ec;
        std::filesystem::remove(sealed[i], ec);
        Log::Warningf("Event log full: the oldest events ({}) are dropped", sealed[i].filename().string());
    }
}

bool RotatingEventLog::Append(const OrderedJson& event) {
    // Invalid UTF-8 is replaced, since the default handler would throw; the indent of -1 keeps the
    // object on one line.
    line_ = event.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    line_ += '\n';
    // With 65000 bytes written and a limit of 65536, a 600-byte line seals first. An empty file is
    // never sealed, so a line longer than the limit gets written to a file by itself.
    if (fd_ >= 0 && activeBytes_ > 0 && activeBytes_ + line_.size() > limits_.maxFileBytes) SealActive();
    std::string error;
    if (fd_ < 0) {
        // After a logged failure a closed file is not opened again, so each later event returns
        // here without touching the disk.
        if (failureLogged_) return false;
        struct stat info {};
        // The file may hold events from an earlier run; they count towards the limit and can cause
        // a seal before the first write.
        activeBytes_ = ::stat(active_.c_str(), &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
        if (activeBytes_ > 0 && activeBytes_ + line_.size() > limits_.maxFileBytes) SealActive();
        fd_ = RegularFile::OpenForAppend(active_, error);
    }
    const bool written = fd_ >= 0 && RegularFile::AppendAll(fd_, line_);
    if (written) {
        activeBytes_ += line_.size();
        return true;
    }
    if (!failureLogged_) {
        Log::Errorf("Event log \"{}\" cannot be written ({}); events are not kept", active_.string(),
                    error.empty() ? "write failed" : error);
        failureLogged_ = true;
    }
    return false;
}

void RotatingEventLog::Remove(const std::filesystem::path& sealedFile) {
    if (SealedNumber(sealedFile) == 0) return;  // only this log's own sealed files
    std::error_code ec;
    std::filesystem::remove(sealedFile, ec);
}

void RotatingEventLog::DiscardAll() {
    CloseActive();
    for (const std::filesystem::path& file : SealedFiles()) Remove(file);
    std::error_code ec;
    std::filesystem::remove(active_, ec);
    activeBytes_ = 0;
}

}  // namespace sr
