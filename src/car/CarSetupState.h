#pragma once

namespace sr {

struct CarSpecs;
struct CarData;

/// The effective performance of a car: its specification with the stages of a
/// record (or one uniform stage) applied. Built on demand, never stored.
class CarSetupState {
public:
    /// State of `specs` with the stages of `data`; `data` stays referenced, so
    /// `UpdateState` follows later edits of that record.
    CarSetupState(const CarSpecs& specs, CarData& data);
    /// State of `specs` with every part at `stage` and no record.
    CarSetupState(const CarSpecs& specs, int stage);

    /// Recomputes every value from `specs` and `data`, which become the state's references.
    void Initialize(const CarSpecs& specs, CarData& data);
    /// Recomputes from the state's own references (after its record changed).
    /// A uniform-stage state keeps its values.
    void UpdateState();

    /// Orders by rating; a missing state orders before any state.
    static int Compare(const CarSetupState* a, const CarSetupState* b);
    bool operator<(const CarSetupState& other) const { return PerformanceRating < other.PerformanceRating; }

    const CarSpecs* carSpecs = nullptr;
    CarData* carData = nullptr;  ///< the record the state was built from; null for a uniform stage

    int Torque = 0;               ///< N·m after boost
    int EngineIdleRPM = 0;        ///< rpm
    int EngineLimitRPM = 0;       ///< rev limit, rpm
    int SpeedLimit = 0;           ///< km/h
    int GearShiftingDelay = 0;    ///< hundredths of a second
    int Weight = 0;               ///< kg
    int BrakeTorque = 0;          ///< N·m
    int BrakeTorquePercents = 0;  ///< brake torque as a percentage of stock
    int PeakPower = 0;
    int PeakPowerRPM = 0;
    int PeakTorqueRPM = 0;
    int PerformanceRating = 0;

private:
    struct Stages {
        int engine, boost, gearbox, weight, brakes;
    };
    void Compute(const CarSpecs& specs, const Stages& stages);
};

}  // namespace sr
