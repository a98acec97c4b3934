#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/services/ServiceSettings.h"

namespace sr {

class ResourceLoader;

/// Reads the outside services' settings: the shipped assets/settings/services.json
/// (strictly: a bad field stops the start-up), then the data folder's
/// settings.json, if there is one, over it, checked as strictly (a file with a
/// bad field is refused whole and logged; the shipped settings then stay, and
/// the start-up goes on).
class ServiceSettingsLoader {
public:
    static constexpr const char* AssetFile = "settings/services.json";
    static constexpr const char* OverrideFile = "settings.json";

    static bool Load(const ResourceLoader& resources, const std::filesystem::path& dataDir,
                     ServiceSettings& out, std::string& error);

    /// Reads the text of a data folder's settings file over `settings`, as
    /// strictly as the shipped file. False, with `error` as "source: field: what"
    /// and `settings` untouched, when any of it is refused.
    static bool ApplyOverride(std::string_view text, const std::string& sourceName, ServiceSettings& settings,
                              std::string& error);
};

}  // namespace sr
