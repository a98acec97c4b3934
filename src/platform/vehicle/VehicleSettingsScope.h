#pragma once

#include "platform/vehicle/VehicleSettings.h"

namespace sr {

/// Puts the global vehicle settings back as they were when a headless run (a test
/// drive, a simulated battle) that changed them ends.
class VehicleSettingsScope {
public:
    VehicleSettingsScope() : saved_(VehicleSettings::Instance()) {}
    ~VehicleSettingsScope() { VehicleSettings::Instance() = saved_; }
    VehicleSettingsScope(const VehicleSettingsScope&) = delete;
    VehicleSettingsScope& operator=(const VehicleSettingsScope&) = delete;

private:
    VehicleSettings saved_;
};

}  // namespace sr
