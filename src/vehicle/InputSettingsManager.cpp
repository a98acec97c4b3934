/*
 * Replaces all seven built-in defaults and limits with the record's values as they are, with no
 * range check or reordering here.
 */
#include "vehicle/InputSettingsManager.h"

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

}  // namespace sr
