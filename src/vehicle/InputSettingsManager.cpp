#include "vehicle/InputSettingsManager.h"

#include <algorithm>

#include "config/InputSettingsConfig.h"

namespace sr {

void InputSettingsManager::InitializeFromConfig(const InputSettingsConfig& config) {
    DefaultInputMode = config.DefInpMod;
    DefaultGyroSens = config.DefGyroSens;
    MinGyroSens = config.MinGyroSens;
    MaxGyroSens = config.MaxGyroSens;
    DefaultSteerSens = config.DefSteerSens;
    MinSteerSens = config.MinSteerSens;
    MaxSteerSens = config.MaxSteerSens;
}

namespace {
float Clamped(int stored, int low, int high) {
    // A range authored upside down still yields a value inside both bounds' span.
    const int lo = std::min(low, high);
    const int hi = std::max(low, high);
    return static_cast<float>(std::clamp(stored, lo, hi)) / 100.0f;
}
}  // namespace

float InputSettingsManager::SteerSensitivity(int stored) const { return Clamped(stored, MinSteerSens, MaxSteerSens); }

float InputSettingsManager::GyroSensitivity(int stored) const { return Clamped(stored, MinGyroSens, MaxGyroSens); }

}  // namespace sr
