#pragma once

#include <string>
#include <vector>

namespace sr {

struct HandlingModeSettings;

/// The vehicle package's global settings: gearbox and steering choices of the
/// player, physics defaults of every car, and the shared effect assets. One
/// instance for the whole run (`Instance()`, one per thread: the game and each
/// headless battle play wholly on one thread); the boot sequence and the
/// settings menu write the player's choices into it.
struct VehicleSettings {
    // --- drivetrain ---
    bool useAutomaticGear = true;  ///< from the stored "gearbox" setting: 0 means automatic
    bool autoReverse = false;      ///< reverse may engage at any time, not only after a stop
    bool runEngineAtAwake = false; ///< start the engine when a car becomes active
    float maxAngularVelocity = 6.0f;  ///< rad/s, the car bodies' spin cap
    bool overrideFixedTimeStep = false;
    float fixedTimeStep = 0.02f;  ///< seconds, used when `overrideFixedTimeStep`
    /// The player's handling asset; bots carry their own. Owned by the game's assets.
    HandlingModeSettings* activeHandlingModeSettings = nullptr;

    // --- driver input ---
    float steeringSensitivity = 1.0f;  ///< on-screen steering wheel, stored "SteerSens" / 100
    float gyroSensitivity = 3.15f;     ///< tilt steering, stored "GyroSens" / 100
    bool useAccelerometerForSteering = false;  ///< tilt mode
    bool useSteeringWheelForSteering = false;  ///< on-screen steering wheel mode
    int controllerType = 0;  ///< 0 touch controls, 1 keyboard and gamepad

    // --- displays ---
    bool useMPH = false;  ///< speeds shown in miles per hour
    int uiType = 0;       ///< 2 hides the dashboard

    // --- effects ---
    float crashSoundVolume = 1.0f;
    std::vector<std::string> crashClips{"crash_1", "crash_2", "crash_3"};  ///< clip names of the audio layer
    std::string engineStartClip = "engine_start";
    bool contactParticles = true;  ///< the contact-spark template exists

    /// The run's one instance.
    static VehicleSettings& Instance();
    /// Puts every field back to its default (tests, a fresh game run).
    static void ResetInstance();
};

}  // namespace sr
