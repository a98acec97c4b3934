#pragma once

#include <filesystem>
#include <optional>

namespace sr {

/// Finds the folder that holds everything the game saves (the preference store,
/// caches, analytics files).
///
/// Order: an explicit override (the --data-dir option), else
/// $XDG_DATA_HOME/streetracer, else $HOME/.local/share/streetracer. A relative
/// or empty XDG_DATA_HOME is ignored, as the XDG base-directory rules require.
class DataDirectory {
public:
    /// The chosen folder, created if missing. A folder that cannot be created is
    /// logged as an error and still returned: the store then reports its own failure.
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& override = std::nullopt);

    /// The choice alone, from given environment values (null when unset); no
    /// folder is created.
    static std::filesystem::path Choose(const std::optional<std::filesystem::path>& override,
                                        const char* xdgDataHome, const char* home);

    static constexpr const char* kFolderName = "streetracer";
};

}  // namespace sr
