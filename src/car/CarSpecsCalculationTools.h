#pragma once

namespace sr {

class CarEngineTorquePreset;

/// Result of the power scan over a torque curve.
struct PowerScanResult {
    int maxHp = 0;         ///< peak power, truncated
    int maxHpRpm = 0;      ///< engine speed of the peak power
    int maxTorqueRpm = 0;  ///< engine speed of the peak torque (first sample on a tie)
};

/// The staged-value arithmetic of car specifications. Single precision
/// throughout; every float that becomes an integer is truncated toward zero.
class CarSpecsCalculationTools {
public:
    /// The highest stage and the divisor of the stage factor.
    static constexpr int StageCount = 3;

    /// clamp(stage / 3, 0, 1).
    static float StageFactor(int stage);
    /// trunc(f(stage) · (max − base) + base): base at stage 0, max at stage 3.
    static int StagedValue(int stage, int baseValue, int maxValue);

    static int CalculateEngineTorque(int engineStage, int baseEngineTorque, int maxEngineTorque,
                                     int turboStage, int baseTurboTorqueMult, int maxTurboTorqueMult);
    static int CalculateEngineRPM(int engineStage, int baseEngineRPM, int maxEngineRPM);
    static int CalculateWeight(int weightStage, int baseWeight, int maxWeight);
    static int CalculateSpeedLimit(int transmissionStage, int baseSpeedLimit, int maxSpeedLimit);
    static int CalculateGearShiftingDelay(int transmissionStage, int baseGearShiftingDelay,
                                          int maxGearShiftingDelay);
    static int CalculateBrakeTorque(int brakesStage, int baseBrakeTorque, int maxBrakeTorque);
    /// Staged brake torque as a percentage of the base (integer division); 0 without a base.
    static int CalculateBrakeTorquePercents(int brakesStage, int baseBrakeTorque, int maxBrakeTorque);

    /// Peak power of `currentEngineTorque` shaped by the preset's curve up to the
    /// rev limit, sampled at 100 points; all zero without a preset.
    static PowerScanResult ScanPower(const CarEngineTorquePreset* enginePreset, int currentEngineTorque,
                                     int maxEngineRPM);
    static int CalculateHP(const CarEngineTorquePreset* enginePreset, int currentEngineTorque,
                           int maxEngineRPM);
    static void CalculateHP(const CarEngineTorquePreset* enginePreset, int currentEngineTorque,
                            int maxEngineRPM, int& maxHp, int& maxHpRpm, int& maxTorqueRpm);
};

}  // namespace sr
