/*
 * Supplies the default tyre curves and the two ways the handling values change after construction.
 * Load replaces them from an authored JSON asset, all or nothing, while InitializeFromConfig
 * overwrites just the steer helper and steering rate fields in place. Whichever runs last wins for
 * those fields.
 */
#include "vehicle/HandlingModeSettings.h"

#include <optional>

#include "config/HandlingConfig.h"
#include "platform/core/Log.h"
#include "platform/resources/AssetJsonReader.h"
#include "platform/resources/ResourceLoader.h"

namespace sr {

TireFrictionModel HandlingModeSettings::DefaultSidewaysFriction() {
    return TireFrictionModel{{{0.0f, 1.0f}, {0.25f, 1.0f}, {0.7f, 0.55f}, {1.5f, 0.6f}}};
}

TireFrictionModel HandlingModeSettings::DefaultForwardFriction() {
    return TireFrictionModel{{{0.0f, 1.0f}, {0.3f, 1.0f}, {1.0f, 0.75f}, {1.5f, 0.7f}}};
}

void HandlingModeSettings::InitializeFromConfig(const HandlingConfig& config) {
    SteerHelperSpeedMin = static_cast<float>(config.BsSpd);
    SteerHelperSpeedMax = static_cast<float>(config.MaxSpd);
    // Integer-style config units become fractions here: a BsLV of 100 gives 0.1, and an MvtR of 13
    // below gives 1.3 per second.
    SteerHelperLinearVelStrengthBase = static_cast<float>(config.BsLV) / 1000.0f;
    SteerHelperLinearVelStrengthMax = static_cast<float>(config.MaxLV) / 1000.0f;
    SteerHelperBaseAngularVelStrength = static_cast<float>(config.BsAV) / 1000.0f;
    SteerHelperMaxAngularVelStrength = static_cast<float>(config.MaxAV) / 1000.0f;
    movementRate = static_cast<float>(config.MvtR) / 10.0f;
    autoCenterRate = static_cast<float>(config.AcR) / 10.0f;
}

bool HandlingModeSettings::Load(const ResourceLoader& resources, std::string_view relativePath,
                                std::string& error) {
    const std::optional<std::string> text = resources.LoadText(relativePath, error);
    if (!text) {
        error = std::string(relativePath) + ": " + error;
        return false;
    }
    // Read over a copy: a refused file leaves nothing half applied.
    AssetJsonReader reader(std::string(relativePath), *text);
    // Starting from the current values is what lets keys absent from the file keep them.
    HandlingModeSettings read = *this;
    if (reader.ok()) reader.Record(reader.root(), "", read);
    // Checked again because reading the fields can fail even when the text itself parsed.
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }
    *this = std::move(read);
    return true;
}

bool HandlingModeSettings::Load(const ResourceLoader& resources, std::string_view relativePath) {
    std::string error;
    // The message already begins with the asset's path, so the log line adds only a prefix.
    if (Load(resources, relativePath, error)) return true;
    Log::Errorf("Handling asset {}", error);
    return false;
}

}  // namespace sr
