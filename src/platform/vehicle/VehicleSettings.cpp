#include "platform/vehicle/VehicleSettings.h"

namespace sr {

namespace {
// One per thread: the game plays on one thread, and each headless battle run on a
// worker thread of `sim battles --jobs` keeps the settings of its own battle.
VehicleSettings& Storage() {
    thread_local VehicleSettings settings;
    return settings;
}
}  // namespace

VehicleSettings& VehicleSettings::Instance() { return Storage(); }

void VehicleSettings::ResetInstance() { Storage() = VehicleSettings{}; }

}  // namespace sr
