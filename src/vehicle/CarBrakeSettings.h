#pragma once

namespace sr {

/// The brakes of a car as the setup leaves them. ABS is the handling's
/// (`HandlingModeSettings::ABS` and `ABSThreshold`): it lets a wheel go while
/// its forward slip times the brake pedal reaches the threshold.
struct CarBrakeSettings {
    /// Brake torque (N·m, >= 0) of full braking before the front/rear split:
    /// a front wheel gets `brakeFR` of it, a rear wheel the rest; the handbrake
    /// puts all of it on each rear wheel. The setup's; typically 1400..4600.
    float brakeTorque = 0.0f;
    /// Front share of braking, 0..1 (the car's brake bias in percent over
    /// 100). Typically 0.55..0.7.
    float brakeFR = 0.0f;
};

}  // namespace sr
