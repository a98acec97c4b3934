#pragma once

#include <memory>
#include <string>

#include "car/CarEngineTorquePreset.h"
#include "platform/render/CarBodyShape.h"

namespace sr {

/// The authored, read-only specification of one car model. Base values hold
/// with every part at stage 0 ("STOCK") and Max values at stage 3 ("PRO").
struct CarSpecs {
    std::string CarId;        ///< model id; also the resource path "CARS/" + id
    std::string DisplayName;  ///< the name the garage shows for this model
    int CarType = 0;          ///< 1 = premium (priced in gems), anything else = regular (cash)
    std::shared_ptr<const CarEngineTorquePreset> EnginePreset;  ///< torque curve shape
    int GearCount = 5;            ///< forward gears, handed to the car controller
    float CameraDistance = 0.0f;  ///< carried for the cameras; no game rule reads it
    int ComPosition = 0;          ///< carried; no game rule reads it
    int BrakeBalance = 0;         ///< carried; no game rule reads it

    int BaseWeight = 1200, MaxWeight = 1100;                    ///< kg
    int BaseEngineTorque = 200, MaxEngineTorque = 300;          ///< N·m before boost
    int BaseTurboTorqueMult = 100, MaxTurboTorqueMult = 100;    ///< percent, 100 = no boost
    int BaseSpeedLimit = 200, MaxSpeedLimit = 240;              ///< km/h
    int BaseIdleRPM = 900;                                      ///< rpm
    int BaseEngineRPM = 7000, MaxEngineRPM = 7500;              ///< rev limit, rpm
    int BaseBrakeTorque = 2000, MaxBrakeToqrue = 3000;          ///< N·m
    int BaseGearShiftingDelay = 30, MaxGearShiftingDelay = 15;  ///< hundredths of a second
    /// Grip of the car's tyres in percent of a modern performance road tyre's (100):
    /// an old car on narrow tyres of its day has less (a 1969 muscle car about 70),
    /// so it spins its wheels off the line and corners less hard. Same at every stage.
    int TyreGrip = 100;

    CarBodyShape BodyShape;  ///< outer body: the drawn body, the wheels and the collider

    bool IsPremium() const { return CarType == 1; }

    int CalculateEngineTorque(int engineStage, int turboStage) const;
    int CalculateEngineRPM(int engineStage) const;
    int CalculateWeight(int weightStage) const;
    int CalculateSpeedLimit(int transmissionStage) const;
    int CalculateGearShiftingDelay(int transmissionStage) const;
    int CalculateBrakeTorque(int brakesStage) const;
    int CalculateBrakeTorquePercents(int brakesStage) const;
    /// Rating of this model with every part at `stage`.
    int GetStagePerformanceRating(int stage) const;
};

}  // namespace sr
