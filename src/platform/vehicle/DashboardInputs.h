#pragma once

#include "platform/core/Component.h"
#include "platform/vehicle/DashboardSource.h"

namespace sr {

/// The vehicle package's dashboard feed: the values the race HUD shows,
/// refreshed every frame from the bound car while that car can be driven.
/// With the global UI type 2 it hides its object and stops updating.
class DashboardInputs : public Component {
public:
    float engineRPM = 0.0f;
    float speed = 0.0f;  ///< km/h
    int direction = 1;
    int gear = 0;
    bool changingGear = false;
    int rpmLimit = 0;  ///< rev limit of the bound car's setup
    int redLine = 0;   ///< peak-power rpm of the bound car's setup

    /// Binds a car with its rev limit and red line; null unbinds.
    void Bind(const DashboardSource* car, int engineLimitRPM, int peakPowerRPM);
    const DashboardSource* boundCar() const { return car_; }

    void Update() override;

private:
    const DashboardSource* car_ = nullptr;
};

}  // namespace sr
