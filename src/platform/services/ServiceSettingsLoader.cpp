#include "platform/services/ServiceSettingsLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/resources/AssetJsonReader.h"
#include "platform/resources/ResourceLoader.h"

namespace sr {

namespace {

bool IsHexUnitId(const std::string& id) {
    return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

bool IsSdkKey(const std::string& key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

void CheckForms(AssetJsonReader& reader, const ServiceSettings& settings) {
    if (!IsHexUnitId(settings.interstitialUnitId))
        reader.Fail("interstitialUnitId", "expected 16 lower-case hexadecimal digits");
    if (!IsHexUnitId(settings.rewardedUnitId))
        reader.Fail("rewardedUnitId", "expected 16 lower-case hexadecimal digits");
    if (!IsSdkKey(settings.adMediationSdkKey))
        reader.Fail("adMediationSdkKey", "expected 86 letters, digits, '-' or '_'");
    if (settings.attributionDevKey.empty()) reader.Fail("attributionDevKey", "empty");
}

}  // namespace

bool ServiceSettingsLoader::Load(const ResourceLoader& resources, const std::filesystem::path& dataDir,
                                 ServiceSettings& out, std::string& error) {
    std::string readError;
    const std::optional<std::string> text = resources.LoadText(AssetFile, readError);
    if (!text) {
        error = std::string(AssetFile) + ": " + readError;
        return false;
    }
    AssetJsonReader reader(AssetFile, *text);
    ServiceSettings settings;
    if (reader.ok()) reader.Record(reader.root(), "", settings);
    if (reader.ok()) CheckForms(reader, settings);
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }

    const std::filesystem::path overrideFile = dataDir / OverrideFile;
    std::ifstream in(overrideFile);
    if (in) {
        std::ostringstream overrideText;
        overrideText << in.rdbuf();
        // The data folder's file is the player's (or support's): never fatal.
        if (FromJson(overrideText.str(), settings, overrideFile.string()))
            Log::Infof("Service settings: overrides read from {}", overrideFile.string());
    }
    out = std::move(settings);
    return true;
}

}  // namespace sr
