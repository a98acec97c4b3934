/*
 * Turns a stage and a base/max pair into a concrete figure, and finds the power and torque peaks
 * of an engine curve. Staged figures come from StagedValue, a straight line from base to max;
 * engine torque is then multiplied by a boost that is interpolated on its own. ScanPower takes an
 * already staged torque and rev limit, and both CalculateHP overloads only repackage its result.
 * No state is kept between calls.
 */
#include "car/CarSpecsCalculationTools.h"

#include <algorithm>

#include "car/CarEngineTorquePreset.h"

namespace sr {

namespace {
constexpr int kPowerSamples = 100;
/// Power unit divisor of the game's power figure (rpm · N·m / 7127).
constexpr float kPowerDivisor = 7127.0f;
}  // namespace

// Both operands are cast so the division keeps its fraction: stage 1 gives about 0.333, where
// integer division would give 0. Stage 5 clamps to 1 and stage -1 to 0.
float CarSpecsCalculationTools::StageFactor(int stage) {
    return std::clamp(static_cast<float>(stage) / static_cast<float>(StageCount), 0.0f, 1.0f);
}

// Max may lie below base, as it does for weight and shifting delay. Going from 1200 to 1100 at
// stage 1 gives 1166.67, which is cut to 1166.
int CarSpecsCalculationTools::StagedValue(int stage, int baseValue, int maxValue) {
    const float base = static_cast<float>(baseValue);
    const float max = static_cast<float>(maxValue);
    return static_cast<int>(StageFactor(stage) * (max - base) + base);
}

int CarSpecsCalculationTools::CalculateEngineTorque(int engineStage, int baseEngineTorque,
                                                    int maxEngineTorque, int turboStage,
                                                    int baseTurboTorqueMult, int maxTurboTorqueMult) {
    // The engine torque is truncated before the boost multiplies it.
    const int engineTorque = StagedValue(engineStage, baseEngineTorque, maxEngineTorque);
    const float baseMult = static_cast<float>(baseTurboTorqueMult) / 100.0f;
    const float maxMult = static_cast<float>(maxTurboTorqueMult) / 100.0f;
    // The boost stays a fraction until the final product. With torque 200 to 300 at engine stage 1
    // and a multiplier of 100 to 130 at turbo stage 3, 233 * 1.3 = 302.9 gives 302; an untruncated
    // 233.33 would have given 303.
    const float boost = baseMult + (maxMult - baseMult) * StageFactor(turboStage);
    return static_cast<int>(static_cast<float>(engineTorque) * boost);
}

int CarSpecsCalculationTools::CalculateEngineRPM(int engineStage, int baseEngineRPM, int maxEngineRPM) {
    return StagedValue(engineStage, baseEngineRPM, maxEngineRPM);
}

int CarSpecsCalculationTools::CalculateWeight(int weightStage, int baseWeight, int maxWeight) {
    return StagedValue(weightStage, baseWeight, maxWeight);
}

int CarSpecsCalculationTools::CalculateSpeedLimit(int transmissionStage, int baseSpeedLimit,
                                                  int maxSpeedLimit) {
    return StagedValue(transmissionStage, baseSpeedLimit, maxSpeedLimit);
}

int CarSpecsCalculationTools::CalculateGearShiftingDelay(int transmissionStage, int baseGearShiftingDelay,
                                                         int maxGearShiftingDelay) {
    return StagedValue(transmissionStage, baseGearShiftingDelay, maxGearShiftingDelay);
}

int CarSpecsCalculationTools::CalculateBrakeTorque(int brakesStage, int baseBrakeTorque, int maxBrakeTorque) {
    return StagedValue(brakesStage, baseBrakeTorque, maxBrakeTorque);
}

int CarSpecsCalculationTools::CalculateBrakeTorquePercents(int brakesStage, int baseBrakeTorque,
                                                           int maxBrakeTorque) {
    // Guards the division below. With base 2000 and max 3000, stage 1 gives 2333 and so 116
    // percent.
    if (baseBrakeTorque == 0) return 0;
    const int brakeTorque = CalculateBrakeTorque(brakesStage, baseBrakeTorque, maxBrakeTorque);
    return brakeTorque * 100 / baseBrakeTorque;
}

PowerScanResult CarSpecsCalculationTools::ScanPower(const CarEngineTorquePreset* enginePreset,
                                                    int currentEngineTorque, int maxEngineRPM) {
    PowerScanResult result;
    if (enginePreset == nullptr) return result;
    const float torqueScale = static_cast<float>(currentEngineTorque);
    const float revLimit = static_cast<float>(maxEngineRPM);
    float bestTorque = 0.0f;
    // Starting at 1 puts the samples at 0.01 to 1.00 of the rev limit, so the limit itself is
    // included and standstill, which has no power, is skipped.
    for (int i = 1; i <= kPowerSamples; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(kPowerSamples);
        const float torque = enginePreset->Evaluate(x) * torqueScale;
        const float rpm = x * revLimit;
        // Since bestTorque starts at 0, a curve that never rises above zero leaves maxTorqueRpm at
        // 0.
        if (torque > bestTorque) {
            result.maxTorqueRpm = static_cast<int>(rpm);
            bestTorque = torque;
        }
        const float power = rpm * torque / kPowerDivisor;
        // Compared against the truncated peak, so a later sample with the same
        // whole power but a larger fraction still moves the peak's engine speed.
        if (power > static_cast<float>(result.maxHp)) {
            // For example, 300 N·m at 7000 rpm is 294.65, stored as 294. A later sample of 294.2
            // still exceeds 294, so it moves maxHpRpm while maxHp stays the same.
            result.maxHp = static_cast<int>(power);
            result.maxHpRpm = static_cast<int>(rpm);
        }
    }
    return result;
}

int CarSpecsCalculationTools::CalculateHP(const CarEngineTorquePreset* enginePreset, int currentEngineTorque,
                                          int maxEngineRPM) {
    return ScanPower(enginePreset, currentEngineTorque, maxEngineRPM).maxHp;
}

// Writes all three outputs on every call, so without a preset the caller's variables become 0
// rather than keeping their old values.
void CarSpecsCalculationTools::CalculateHP(const CarEngineTorquePreset* enginePreset, int currentEngineTorque,
                                           int maxEngineRPM, int& maxHp, int& maxHpRpm, int& maxTorqueRpm) {
    const PowerScanResult result = ScanPower(enginePreset, currentEngineTorque, maxEngineRPM);
    maxHp = result.maxHp;
    maxHpRpm = result.maxHpRpm;
    maxTorqueRpm = result.maxTorqueRpm;
}

}  // namespace sr
