/*
 * Fills the thresholds of the quality switch from two sources. Load and Parse read the authored
 * file strictly and take it whole or not at all, while InitializeFromConfig copies a remote record
 * without range checks. Only the remote path also passes the frame rate to the engine.
 */
#include "config/QualitySwitchSettings.h"

#include <optional>

#include "platform/render/QualitySettings.h"
#include "platform/resources/AssetJsonReader.h"
#include "platform/resources/JsonShape.h"
#include "platform/resources/ResourceLoader.h"

namespace sr {

void QualitySwitchSettings::InitializeFromConfig(const QualitySwitchConfig& config) {
    IsQualitySwitchActive = config.IsOn;
    SampleCapacity = config.SmplSz;
    MinSampleCount = config.SmplCnt;
    DownscaleQualityIndexLimit = config.DnIndx;
    ZeroQualityIndexLimit = config.MinIndx;
    FPSLimit = config.FPS;
    if (engineQuality != nullptr) engineQuality->SetTargetFrameRate(FPSLimit);
}

bool QualitySwitchSettings::Load(const ResourceLoader& resources, std::string& error) {
    const std::optional<std::string> text = resources.LoadText(AssetFile, error);
    if (!text) {
        error = std::string(AssetFile) + ": " + error;
        return false;
    }
    return Parse(*text, error);
}

bool QualitySwitchSettings::Parse(const std::string& text, std::string& error) {
    AssetJsonReader reader(AssetFile, text);
    const OrderedJson& root = reader.root();
    reader.OnlyKeys(root, "",
                    {"IsQualitySwitchActive", "SampleCapacity", "MinSampleCount", "DownscaleQualityIndexLimit",
                     "ZeroQualityIndexLimit", "FPSLimit"});
    // Read over a copy: a refused file leaves nothing half applied.
    QualitySwitchSettings read = *this;
    // Skipped once the reader has a problem, so the lookup does not run on a root that was already
    // refused.
    if (reader.ok()) {
        const auto active = root.find("IsQualitySwitchActive");
        if (active == root.end()) {
            reader.Fail("IsQualitySwitchActive", "missing");
        } else if (!active->is_boolean()) {
            reader.Fail("IsQualitySwitchActive", "expected true or false, found " + JsonShape::Describe(*active));
        } else {
            read.IsQualitySwitchActive = active->get<bool>();
        }
    }
    // A block holds at most what the 16-bit frame counter can count.
    reader.Int(root, "SampleCapacity", "", read.SampleCapacity, 1, 65535);
    reader.Int(root, "MinSampleCount", "", read.MinSampleCount, 0, 100000);
    // The performance index runs from 0 to 7, so a limit of 8 is never reached and turns that step
    // off.
    reader.Int(root, "DownscaleQualityIndexLimit", "", read.DownscaleQualityIndexLimit, 0, 8);
    reader.Int(root, "ZeroQualityIndexLimit", "", read.ZeroQualityIndexLimit, 0, 8);
    reader.Int(root, "FPSLimit", "", read.FPSLimit, 0, 1000);
    // One check covers all the reads above. Because the copy started from this object, assigning
    // it back keeps engineQuality, which the file does not carry.
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }
    *this = read;
    return true;
}

}  // namespace sr
