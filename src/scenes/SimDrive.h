#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sr {

struct CarCatalogue;

/// A scripted driver for one car on a flat test road, without a window.
enum class SimDriveScript {
    Launch,   ///< full throttle from rest for 60 s
    Brake,    ///< full throttle to 100 km/h, then full brake to rest
    Steer,    ///< hold a set speed, then full steering lock for 10 s
    Reverse,  ///< from rest: engage reverse, drive backwards, return to forward
};

/// Parses "launch", "brake", "steer", "reverse".
std::optional<SimDriveScript> ParseSimDriveScript(std::string_view name);
std::string_view SimDriveScriptName(SimDriveScript script);

struct SimDriveOptions {
    std::string carId;
    int stage = 0;  ///< uniform upgrade stage 0..3
    SimDriveScript script = SimDriveScript::Launch;
    std::uint64_t seed = 1;
    bool manualGearbox = false;
    float steerSpeedKmh = 75.0f;  ///< the speed the steer script holds
    float launchSeconds = 60.0f;
};

/// The car's figures and the run's.
struct SimDriveResult {
    std::string car;
    int stage = 0;
    std::string script;
    int weightKg = 0;
    int peakPowerHp = 0;
    int speedLimitKmh = 0;
    int performanceRating = 0;
    std::optional<float> timeTo100Kmh;  ///< s from the start of the script
    float topSpeedKmh = 0.0f;           ///< highest forward speed
    float topSpeedAt = 0.0f;            ///< s until within 1 km/h of the top speed
    int gearChanges = 0;
    std::optional<float> brakingDistance100;  ///< m from 100 km/h to rest (brake script)
    float peakLateralG = 0.0f;
    float maxAbsRollDeg = 0.0f;         ///< of the physics chassis
    float maxAbsBodyRollDeg = 0.0f;     ///< of the body as drawn: the chassis and the lean on its springs

    // Further observations of the run.
    float longestWheelLockSeconds = 0.0f;  ///< braked wheel sliding near full lock while moving
    float steerLockDeg = 0.0f;             ///< lock at the held speed (steer script)
    std::optional<float> reverseEngagedAt; ///< s until reverse was in (reverse script)
    float lowestForwardSpeedKmh = 0.0f;    ///< most negative forward speed
    bool returnedToForward = false;        ///< reverse script: forward gear again at the end
    float maxYawRateDps = 0.0f;
    float peakEngineRpm = 0.0f;
    bool finite = true;  ///< no NaN or infinity appeared in the car's state
    int simulatedSteps = 0;
};

/// Runs one scripted drive; false (and `error` set) when the car id is not in the catalogue.
bool RunSimDrive(const CarCatalogue& catalogue, const SimDriveOptions& options, SimDriveResult& result,
                 std::string& error);

/// One JSON object with the result's keys (snake case).
std::string SimDriveResultJson(const SimDriveResult& result);
/// A few lines for people.
std::string SimDriveResultText(const SimDriveResult& result);

}  // namespace sr
