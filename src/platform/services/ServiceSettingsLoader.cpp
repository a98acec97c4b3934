/*
 * Builds the service settings in two layers: the shipped asset, which must load and pass the
 * checks, then an optional override file from the data folder. Each layer is read into a separate
 * object and copied out only when it is valid as a whole. A bad asset makes `Load` fail, while a
 * bad override is logged and leaves the shipped values in force.
 */
#include "platform/services/ServiceSettingsLoader.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"
#include "platform/resources/AssetJsonReader.h"
#include "platform/resources/RegularFile.h"
#include "platform/resources/ResourceLoader.h"

namespace sr {

namespace {

// Upper-case digits are refused: "0a1b2c3d4e5f6a7b" passes, "0A1B2C3D4E5F6A7B" does not.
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

// Checks the values after they have been read, and reports through the reader so that callers need
// to test only `reader.ok()`. Both ends of each range are allowed: a time-out of 100 or 60000
// passes, 99 or 60001 does not.
void CheckForms(AssetJsonReader& reader, const ServiceSettings& settings) {
    if (!IsHexUnitId(settings.interstitialUnitId))
        reader.Fail("interstitialUnitId", "expected 16 lower-case hexadecimal digits");
    if (!IsHexUnitId(settings.rewardedUnitId))
        reader.Fail("rewardedUnitId", "expected 16 lower-case hexadecimal digits");
    if (!IsSdkKey(settings.adMediationSdkKey))
        reader.Fail("adMediationSdkKey", "expected 86 letters, digits, '-' or '_'");
    if (settings.attributionDevKey.empty()) reader.Fail("attributionDevKey", "empty");
    if (settings.remoteConfigTimeoutMs < 100 || settings.remoteConfigTimeoutMs > 60000)
        reader.Fail("remoteConfigTimeoutMs", "expected 100 to 60000 milliseconds");
    if (settings.remoteConfigMaxBytes < 1024 || settings.remoteConfigMaxBytes > (64 << 20))
        reader.Fail("remoteConfigMaxBytes", "expected 1024 to 67108864 bytes");
}

/// Reads the data folder's file, if there is one, over `settings` (see ApplyOverride).
void ReadOverride(const std::filesystem::path& overrideFile, ServiceSettings& settings) {
    std::error_code missing;
    // With the error code passed in, a path that cannot be examined counts as absent instead of
    // throwing, and the shipped settings stay.
    if (!std::filesystem::exists(overrideFile, missing)) return;
    std::string readError;
    const std::optional<std::string> text = RegularFile::ReadAll(overrideFile, readError);
    if (!text) {
        Log::Errorf("Service settings: {} is {}; the shipped settings stay", overrideFile.string(), readError);
        return;
    }
    std::string error;
    if (!ServiceSettingsLoader::ApplyOverride(*text, overrideFile.string(), settings, error)) {
        Log::Errorf("Service settings: {}; the file is refused and the shipped settings stay", error);
        return;
    }
    Log::Infof("Service settings: overrides read from {}", overrideFile.string());
}

}  // namespace

bool ServiceSettingsLoader::ApplyOverride(std::string_view text, const std::string& sourceName,
                                          ServiceSettings& settings, std::string& error) {
    AssetJsonReader reader(sourceName, text);
    // Reading goes into a copy, so a file refused halfway through leaves the caller's `settings`
    // as they were.
    ServiceSettings overridden = settings;
    if (reader.ok()) reader.Record(reader.root(), "", overridden);
    // The merged result is checked, not just the text of the override, so the settings handed back
    // always meet the same rules as the shipped ones.
    if (reader.ok()) CheckForms(reader, overridden);
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }
    settings = std::move(overridden);
    return true;
}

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
    // The default for `adMediationSdkKey` is empty and fails the form check, so loading succeeds
    // only if the asset supplies a key of the right form.
    if (reader.ok()) reader.Record(reader.root(), "", settings);
    if (reader.ok()) CheckForms(reader, settings);
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }

    // Comes after the shipped settings have been checked, since they are what remains if the
    // override is refused. It returns nothing, because its failure does not make `Load` fail.
    ReadOverride(dataDir / OverrideFile, settings);
    // Assigned last, so a failed `Load` leaves `out` untouched.
    out = std::move(settings);
    return true;
}

}  // namespace sr
