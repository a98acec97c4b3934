#pragma once

#include <string>

#include "config/QualitySwitchConfig.h"

namespace sr {

class QualitySettings;
class ResourceLoader;

/// Thresholds of the automatic quality switch. A data asset for the whole
/// run, authored in assets/settings/quality_switch.json; the remote record
/// "quality" replaces its values whenever one arrives.
struct QualitySwitchSettings {
    static constexpr const char* AssetFile = "settings/quality_switch.json";

    bool IsQualitySwitchActive = true;  ///< master switch
    int SampleCapacity = 64;            ///< frames per measurement block
    int MinSampleCount = 3;             ///< finished blocks needed before a decision
    int DownscaleQualityIndexLimit = 2;  ///< performance index from which quality drops one step
    int ZeroQualityIndexLimit = 4;       ///< performance index from which quality drops to the lowest level
    int FPSLimit = 60;                   ///< target frame rate (frames per second)

    /// The engine's quality settings whose target frame rate `InitializeFromConfig`
    /// sets at once; none: only the fields change.
    QualitySettings* engineQuality = nullptr;

    /// Copies the remote record's six values into the fields in table order and
    /// sets the engine's target frame rate to its `FPS` at once.
    void InitializeFromConfig(const QualitySwitchConfig& config);

    /// Reads the asset strictly: every field must be there with a value of its
    /// type in range, and nothing else may be. On a problem the fields keep
    /// their values and `error` names the file and the field
    /// ("settings/quality_switch.json: SampleCapacity: missing").
    bool Load(const ResourceLoader& resources, std::string& error);
    /// The same from the file's text (tests and tools).
    bool Parse(const std::string& text, std::string& error);
};

}  // namespace sr
