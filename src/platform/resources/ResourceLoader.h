#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sr {

/// Reads authored data files from the assets folder by relative path
/// ("cars/car_specs.json"). The folder is $SR_ASSETS_DIR when that is set,
/// else the assets folder of the source tree the game was built from.
class ResourceLoader {
public:
    /// Loads from `root`.
    explicit ResourceLoader(std::filesystem::path root);
    /// Loads from the default assets folder (see above).
    ResourceLoader();

    /// The default assets folder, from the environment value given (null when unset).
    static std::filesystem::path DefaultRoot(const char* assetsDirEnv);
    static std::filesystem::path DefaultRoot();

    const std::filesystem::path& Root() const { return root_; }

    /// The text of the file at `relativePath`. A path that is absolute or climbs
    /// out of the folder ("..") is refused; on any failure `error` says why and
    /// nothing is returned.
    std::optional<std::string> LoadText(std::string_view relativePath, std::string& error) const;

private:
    std::filesystem::path root_;
};

}  // namespace sr
