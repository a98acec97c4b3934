#pragma once

namespace sr {

/// What the driver asks of a car this frame. The player's pedals and steering
/// come through the input listener; a bot's path controller writes the pedals,
/// its wanted wheel angle and its steering drag straight in.
struct CarDriverInputs {
    float gasInput = 0.0f;    ///< Throttle pedal 0..1, raw (see `_gasInput` for what drives the car).
    float brakeInput = 0.0f;  ///< Brake pedal 0..1, raw (see `_brakeInput`).
    /// Handbrake 0..1; from 0.1 on it brakes the rear wheels and opens the clutch.
    float handbrakeInput = 0.0f;
    /// Steering -1 (full left) .. 1 (full right), smoothed toward the driver's
    /// wish at the handling's steering rates (typically 1.3 per second, 1.7 more back to centre).
    float steerInput = 0.0f;
    float clutchInput = 0.0f;  ///< Clutch 0 (engaged) .. 1 (fully open), worked by the controller.
    /// 1 - engine rpm / idle rpm, clamped to 0..1 (0 while the engine is off);
    /// a readable value the drivetrain does not use.
    float idleInput = 0.0f;
    /// 1 while the engine runs, 0 when it is stopped; at 0.25 or less there is no throttle.
    float fuelInput = 0.0f;
    /// The bot's wanted front-wheel angle (degrees, + right); its steering
    /// target is this over the current lock.
    float AiTargetSteerAngle = 0.0f;
    /// The bot's steering drag this step (m/s², >= 0), written by its path controller.
    float SteeringDrag = 0.0f;
    /// Scales the bot's steering drag (no unit), set by its performance balancing.
    float SteeringDragMult = 0.0f;
    /// Most steering drag the bot may get (m/s²), set by its performance balancing.
    float SteeringDragMax = 0.0f;
};

}  // namespace sr
