/*
 * Turns a relative asset path into file text: the path is vetted by IsInsideRoot, joined to the
 * root fixed at construction, and read through RegularFile. The root is given by the caller or
 * worked out by DefaultRoot.
 */
#include "platform/resources/ResourceLoader.h"

#include "platform/resources/RegularFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace sr {

namespace {
/// Only plain relative paths inside the assets folder are loaded.
bool IsInsideRoot(const std::filesystem::path& relative) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    // Any ".." part is refused, even in "cars/../maps", which would stay inside; a name like
    // "a..b" is fine.
    for (const auto& part : relative) {
        if (part == "..") return false;
    }
    return true;
}
}  // namespace

ResourceLoader::ResourceLoader(std::filesystem::path root) : root_(std::move(root)) {}

ResourceLoader::ResourceLoader() : root_(DefaultRoot()) {}

std::filesystem::path ResourceLoader::DefaultRoot(const char* assetsDirEnv) {
    // A variable set to empty text counts as unset.
    if (assetsDirEnv != nullptr && *assetsDirEnv != '\0') return std::filesystem::path(assetsDirEnv);
    return std::filesystem::path(SR_SOURCE_DIR) / "assets";
}

std::filesystem::path ResourceLoader::DefaultRoot() { return DefaultRoot(std::getenv("SR_ASSETS_DIR")); }

std::optional<std::string> ResourceLoader::LoadText(std::string_view relativePath, std::string& error) const {
    const std::filesystem::path relative(relativePath);
    // This must come before the join, because joining an absolute path would discard the root.
    if (!IsInsideRoot(relative)) {
        error = "refused: not a relative path inside the assets folder";
        return std::nullopt;
    }
    const std::filesystem::path file = root_ / relative;
    std::string reason;
    std::optional<std::string> text = RegularFile::ReadAll(file, reason);
    if (!text) error = "cannot be read from " + file.string() + " (" + reason + ")";
    return text;
}

}  // namespace sr
