/*
 * Turns a specification and five part stages into the figures a car performs with. Both
 * constructors end in Compute: one reads the stages from a record and keeps a pointer to it, the
 * other applies a single stage to every part. The figures are a snapshot, so after an edit of the
 * record UpdateState has to run before they are read again.
 */
#include "car/CarSetupState.h"

#include "car/CarBalanceCalculationTools.h"
#include "car/CarData.h"
#include "car/CarSpecs.h"
#include "car/CarSpecsCalculationTools.h"

namespace sr {

CarSetupState::CarSetupState(const CarSpecs& specs, CarData& data) { Initialize(specs, data); }

CarSetupState::CarSetupState(const CarSpecs& specs, int stage) : carSpecs(&specs) {
    Compute(specs, Stages{stage, stage, stage, stage, stage});
}

void CarSetupState::Initialize(const CarSpecs& specs, CarData& data) {
    carSpecs = &specs;
    carData = &data;
    Compute(specs,
            Stages{data.engineStage, data.boostStage, data.gearboxStage, data.weightStage, data.brakesStage});
}

void CarSetupState::UpdateState() {
    if (carSpecs != nullptr && carData != nullptr) Initialize(*carSpecs, *carData);
}

void CarSetupState::Compute(const CarSpecs& specs, const Stages& stages) {
    Torque = specs.CalculateEngineTorque(stages.engine, stages.boost);
    EngineIdleRPM = specs.BaseIdleRPM;
    EngineLimitRPM = specs.CalculateEngineRPM(stages.engine);
    SpeedLimit = specs.CalculateSpeedLimit(stages.gearbox);
    GearShiftingDelay = specs.CalculateGearShiftingDelay(stages.gearbox);
    Weight = specs.CalculateWeight(stages.weight);
    BrakeTorque = specs.CalculateBrakeTorque(stages.brakes);
    BrakeTorquePercents = specs.CalculateBrakeTorquePercents(stages.brakes);
    // The scan reads the boosted Torque and the staged rev limit, and the rating reads the scan's
    // peak and SpeedLimit, so this order has to stay.
    const PowerScanResult power =
        CarSpecsCalculationTools::ScanPower(specs.EnginePreset.get(), Torque, EngineLimitRPM);
    PeakPower = power.maxHp;
    PeakPowerRPM = power.maxHpRpm;
    PeakTorqueRPM = power.maxTorqueRpm;
    PerformanceRating = CarBalanceCalculationTools::CalculatePerformanceRating(PeakPower, SpeedLimit);
}

int CarSetupState::Compare(const CarSetupState* a, const CarSetupState* b) {
    // Two missing states compare equal (0); a lone missing one gives -1 as `a` and 1 as `b`.
    if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
    return (a->PerformanceRating > b->PerformanceRating) - (a->PerformanceRating < b->PerformanceRating);
}

}  // namespace sr
