#pragma once

namespace sr {

/// The engine of a car as its setup leaves it. A setup (CarTuningController)
/// writes the torque and the rev limit from the car's upgrade stages; the idle
/// speed comes from the car's specification when the car is built.
struct CarEngineSettings {
    /// Peak engine torque (N·m) before the torque curve shapes it by rpm; the
    /// setup's torque. Typically 150 (small four) to 950 (big V8 at full stage).
    float engineTorque = 0.0f;
    /// Idle speed (rpm): a running engine never turns slower. Typically 650..1000.
    float minEngineRPM = 800.0f;
    /// Rev limit (rpm): the torque fades out over its last 5 % and the hard cut
    /// engages at 105 % of it. The setup's limit; typically 5200..9500.
    float maxEngineRPM = 0.0f;
    /// Divides the free-revving rate, so a higher value revs up and down more
    /// slowly (no unit, > 0). Typically 1.4.
    float engineInertia = 1.4f;
    bool useRevLimiter = true;  ///< Whether the hard cut at 105 % of the rev limit is armed.
    /// Multiplies the engine torque (no unit, 1 = as set up); nothing in the game changes it.
    float ExternalTorqueMult = 1.0f;
};

}  // namespace sr
