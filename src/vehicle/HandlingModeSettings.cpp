#include "vehicle/HandlingModeSettings.h"

#include <optional>

#include "platform/core/Log.h"
#include "platform/resources/ResourceLoader.h"

namespace sr {

TireFrictionModel HandlingModeSettings::DefaultSidewaysFriction() {
    return TireFrictionModel::PeakedCurve(1.0f, 0.2f, 1.0f, 1.0f, 0.7f);
}

TireFrictionModel HandlingModeSettings::DefaultForwardFriction() {
    return TireFrictionModel::PeakedCurve(1.0f, 0.3f, 1.0f, 1.5f, 0.8f);
}

bool HandlingModeSettings::Load(const ResourceLoader& resources, std::string_view relativePath) {
    std::string error;
    const std::optional<std::string> text = resources.LoadText(relativePath, error);
    if (!text) {
        Log::Errorf("Handling asset {}: {}", relativePath, error);
        return false;
    }
    return FromJson(*text, *this, relativePath);
}

}  // namespace sr
