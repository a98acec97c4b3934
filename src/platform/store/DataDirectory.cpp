#include "platform/store/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/core/Log.h"

namespace sr {
namespace {

bool IsUsableBase(const char* value) { return value != nullptr && value[0] == '/'; }

/// The home folder from the user database, for sessions started without $HOME.
std::filesystem::path Absolute(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path result = std::filesystem::absolute(folder, error);
    return error ? folder : result;
}

const char* HomeFromPasswd() {
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr ? entry->pw_dir : nullptr;
}

}  // namespace

std::filesystem::path DataDirectory::Choose(const std::optional<std::filesystem::path>& override,
                                            const char* xdgDataHome, const char* home) {
    if (override.has_value() && !override->empty()) return Absolute(*override);
    if (IsUsableBase(xdgDataHome)) return std::filesystem::path(xdgDataHome) / kFolderName;
    if (IsUsableBase(home)) return std::filesystem::path(home) / ".local" / "share" / kFolderName;
    // No usable home at all: keep the save beside where the game was started
    // rather than refusing to run.
    return Absolute(kFolderName);
}

std::filesystem::path DataDirectory::Resolve(const std::optional<std::filesystem::path>& override) {
    const char* home = std::getenv("HOME");
    if (!IsUsableBase(home)) home = HomeFromPasswd();
    const std::filesystem::path folder = Choose(override, std::getenv("XDG_DATA_HOME"), home);

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Log::Errorf("Data folder \"{}\" cannot be created: {}", folder.string(), error.message());
    }
    return folder;
}

}  // namespace sr
