#pragma once

#include <vector>

namespace sr {

/// The gearbox of a car: what the setup writes and the gear table
/// `VDK_CarControllerV3::GenerateGearRatios` builds from it and the car's
/// specification. Forward gears are indexed from 0 (first gear); reverse has
/// no ratio of its own: it pulls with the first gear's ratio up to `reverseSpeed`.
struct CarGearboxSettings {
    /// Design top speed (km/h, > 0): the top gear reaches the rev limit at
    /// this speed over 0.95. The setup's speed limit; typically 190..350.
    float maxSpeed = 0.0f;
    /// Seconds a gear change takes (no drive meanwhile; the clutch opens above
    /// 10 km/h). The setup stores hundredths; typically 0.05..0.45.
    float gearShiftingDelay = 0.0f;
    /// Forward gears, replaced by the car's authored gear count (4..8) when the table is built.
    int totalGears = 6;
    /// Overall ratio per forward gear (engine rpm per wheel rpm, > 0, falling
    /// from first to top gear). Built by `GenerateGearRatios`; typically 20..3.
    std::vector<float> gearRatios;
    /// Speed (km/h) at which each forward gear reaches the rev limit, rising
    /// from 30 % of the top gear's in first. Built by `GenerateGearRatios`.
    std::vector<float> gearSpeeds;
    /// Speed (km/h) backwards at which the reverse gear stops pulling, as a road
    /// car's engine meets its limit in reverse. Built by `GenerateGearRatios`; 25..40.
    float reverseSpeed = 35.0f;
    /// Torque scale for the rev limit, (8000 / rev limit)^0.2: low-revving
    /// engines pull harder per N·m. No unit; typically 0.96..1.09.
    float gearRatioQ = 1.0f;
    /// Stretches every gear's speed range (divides the ratios); no unit, 1 =
    /// as built. The bot's balancing sets it and resets it to 1 for a new battle.
    float ExternalSpeedMult = 1.0f;
    /// When set the pedals keep their meaning in reverse and the automatic
    /// gearbox stays off, as with a manual gearbox.
    bool semiAutomaticGear = false;
};

}  // namespace sr
