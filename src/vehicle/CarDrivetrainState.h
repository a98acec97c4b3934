#pragma once

#include <array>

namespace sr {

/// The engine's and gearbox's state while a car drives; the controller and
/// CarDrivetrain update it every frame and physics step, and the dashboard,
/// the sounds and the bot read it.
struct CarDrivetrainState {
    /// One sample a frame: 100 frames of history (1.7 s at 60 frames a second).
    static constexpr int kSlipSamples = 100;

    bool cutGas = false;          ///< The hard rev cut is on (no throttle, clutch open).
    bool engineRunning = false;   ///< The engine turns (from 1 s into the start routine).
    bool engineStarting = false;  ///< The start routine is in progress (2 s in all).
    float engineRPM = 0.0f;       ///< Engine speed (rpm, >= 0); idle..rev limit while running.
    /// Coupled engine speed (what the wheels and the gear ask of it) as a share
    /// of the rev limit, 0..1; the torque curve is read at this point.
    float engineRawRPM01 = 0.0f;
    int currentGear = 0;           ///< Forward gear index from 0 (first); stays 0 in reverse.
    int direction = 1;             ///< 1 forward, -1 reverse.
    bool changingGear = false;     ///< A gear change is in progress (`gearShiftingDelay` seconds).
    bool canGoReverseNow = false;  ///< The automatic gearbox may engage reverse.
    float speed = 0.0f;            ///< Body speed (km/h, >= 0), whatever its direction.
    float zSpeed = 0.0f;           ///< Speed along the car's forward axis (km/h, + forward, - backward).

    /// Rings of rear-wheel samples, one per frame: the larger forward slip,
    /// the larger sideways slip, and the mean rolling speed (km/h).
    std::array<float, kSlipSamples> avgForwardSlip{};
    std::array<float, kSlipSamples> avgSidewaysSlip{};
    std::array<float, kSlipSamples> avgWheelSpeed{};
    int slipArraysIteraor = 0;  ///< Next ring position, 0..99.
    /// Running sums of the three rings (double so they stay exact over a race).
    std::array<double, 3> slipSums{};
    float avgForwardSlipVal = 0.0f;   ///< Mean of the forward-slip ring (signed slip ratio).
    float avgSidewaysSlipVal = 0.0f;  ///< Mean of the sideways-slip ring (signed slip).
    float avgWheelSpeedVal = 0.0f;    ///< Mean of the wheel-speed ring (km/h, + forward).
    float MaxZSpeedWheelSpin = 0.0f;  ///< Larger of `zSpeed` and `avgWheelSpeedVal` (km/h).
    /// `zSpeed` over `avgWheelSpeedVal` (no unit): about 1 when rolling, below
    /// 1 while the rear wheels spin; 0 before the wheels turn.
    float wheelSpinSpeedRatio = 0.0f;
    float timeOfPrevShift = 0.0f;  ///< Unscaled clock (s) at the end of the last gear change.
    float timeToNextShift = 0.0f;  ///< Seconds until a drift upshift or a downshift may come (display value).
    bool isNextGearDriftable = true;  ///< The next gear still drives harder than the rear tyres can hold.
    /// Drive torque at the wheel over 2500 times the wheel radius (display value, + forward).
    float PredictedAcceleration = 0.0f;
    bool ABSAct = false;  ///< ABS let a wheel go in the last braking step.
};

}  // namespace sr
