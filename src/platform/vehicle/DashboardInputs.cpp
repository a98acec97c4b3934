/*
 * Copies the bound car's readings into public fields on each update. Bind stores the two rpm
 * marks, which Update leaves alone, and while the car can't be controlled the last copied readings
 * stay in place.
 */
#include "platform/vehicle/DashboardInputs.h"

#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleSettings.h"

namespace sr {

void DashboardInputs::Bind(const DashboardSource* car, int engineLimitRPM, int peakPowerRPM) {
    car_ = car;
    rpmLimit = engineLimitRPM;
    redLine = peakPowerRPM;
}

void DashboardInputs::Update() {
    if (VehicleSettings::Instance().uiType == 2) {
        gameObject().SetActive(false);
        return;
    }
    if (car_ == nullptr) return;
    const DashboardReading reading = car_->ReadDashboard();
    if (!reading.canControl) return;
    engineRPM = reading.engineRPM;
    speed = reading.speed;
    direction = reading.direction;
    gear = reading.gear;
    changingGear = reading.changingGear;
}

}  // namespace sr
