#include "platform/vehicle/VehicleSettings.h"

namespace sr {

namespace {
VehicleSettings& Storage() {
    static VehicleSettings settings;
    return settings;
}
}  // namespace

VehicleSettings& VehicleSettings::Instance() { return Storage(); }

void VehicleSettings::ResetInstance() { Storage() = VehicleSettings{}; }

}  // namespace sr
