/*
 * Binds one model's base and max figures to the shared stage arithmetic: each Calculate method
 * picks its own pair of fields, adds the stage and returns the result unchanged. Stages outside 0
 * to 3 are clamped in that arithmetic, so callers need not check them. Nothing is cached, and each
 * call computes from the current fields.
 */
#include "car/CarSpecs.h"

#include "car/CarSetupState.h"
#include "car/CarSpecsCalculationTools.h"

namespace sr {

using Tools = CarSpecsCalculationTools;

int CarSpecs::CalculateEngineTorque(int engineStage, int turboStage) const {
    return Tools::CalculateEngineTorque(engineStage, BaseEngineTorque, MaxEngineTorque, turboStage,
                                        BaseTurboTorqueMult, MaxTurboTorqueMult);
}

int CarSpecs::CalculateEngineRPM(int engineStage) const {
    return Tools::CalculateEngineRPM(engineStage, BaseEngineRPM, MaxEngineRPM);
}

int CarSpecs::CalculateWeight(int weightStage) const {
    return Tools::CalculateWeight(weightStage, BaseWeight, MaxWeight);
}

int CarSpecs::CalculateSpeedLimit(int transmissionStage) const {
    return Tools::CalculateSpeedLimit(transmissionStage, BaseSpeedLimit, MaxSpeedLimit);
}

int CarSpecs::CalculateGearShiftingDelay(int transmissionStage) const {
    return Tools::CalculateGearShiftingDelay(transmissionStage, BaseGearShiftingDelay, MaxGearShiftingDelay);
}

int CarSpecs::CalculateBrakeTorque(int brakesStage) const {
    return Tools::CalculateBrakeTorque(brakesStage, BaseBrakeTorque, MaxBrakeToqrue);
}

int CarSpecs::CalculateBrakeTorquePercents(int brakesStage) const {
    return Tools::CalculateBrakeTorquePercents(brakesStage, BaseBrakeTorque, MaxBrakeToqrue);
}

// Builds a temporary CarSetupState, whose constructor calls back into the Calculate methods above;
// none of them may use this method, or the calls would never end.
int CarSpecs::GetStagePerformanceRating(int stage) const {
    return CarSetupState(*this, stage).PerformanceRating;
}

}  // namespace sr
