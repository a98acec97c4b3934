#include "vehicle/HandlingModeSettings.h"

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace sr {

TireFrictionModel HandlingModeSettings::DefaultSidewaysFriction() {
    return TireFrictionModel::PeakedCurve(1.0f, 0.2f, 1.0f, 1.0f, 0.7f);
}

TireFrictionModel HandlingModeSettings::DefaultForwardFriction() {
    return TireFrictionModel::PeakedCurve(1.0f, 0.3f, 1.0f, 1.5f, 0.8f);
}

bool HandlingModeSettings::LoadFromFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        Log::Errorf("Handling asset '{}' cannot be read", path);
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    return FromJson(text.str(), *this, path);
}

}  // namespace sr
