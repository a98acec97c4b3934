/*
 * Drives catalogue cars through scripted runs and checks the measured figures against ranges a
 * road car should meet. The figure tests share one helper, which runs the simulation, records a
 * failure if the run reports an error or a value that is not finite, and hands back the result.
 * The last test takes the command-line route instead, capturing the output streams to check the
 * JSON, the exit codes and the error text.
 */
#include "scenes/SimDrive.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "vehicle/CarTestRig.h"

namespace sr {
namespace {

// One car of each class from F to A, weakest to strongest by power to weight.
const char* const kLadder[] = {"ND5", "S15", "E36", "CLA45", "GT500", "HRCN"};

// The helper returns a value, so it can use EXPECT but not ASSERT: after a failed run the caller
// still receives the result and carries on. That is why callers assert an optional figure before
// they dereference it.
SimDriveResult Drive(const std::string& car, SimDriveScript script, bool manual = false) {
    SimDriveOptions options;
    options.carId = car;
    options.script = script;
    options.manualGearbox = manual;
    SimDriveResult result;
    std::string error;
    EXPECT_TRUE(RunSimDrive(testing::TestCatalogue(), options, result, error)) << error;
    EXPECT_TRUE(result.finite) << car << " " << result.script;
    return result;
}

TEST(SimDriveFigures, LaunchReachesTheSpeedLimitAndQuickerCarsGetToAHundredSooner) {
    // Both starting values let the first car pass its comparisons: 100 s is far above the 12 s
    // ceiling, and any positive power to weight beats 0. From then on each car is held against the
    // one before it, so the order of the ladder matters.
    float previousTime = 100.0f;
    float previousPowerToWeight = 0.0f;
    std::vector<float> times;
    for (const char* car : kLadder) {
        const SimDriveResult r = Drive(car, SimDriveScript::Launch);
        SCOPED_TRACE(car);
        EXPECT_GE(r.topSpeedKmh, 0.95f * static_cast<float>(r.speedLimitKmh));
        EXPECT_LE(r.topSpeedKmh, 1.05f * static_cast<float>(r.speedLimitKmh));
        ASSERT_TRUE(r.timeTo100Kmh.has_value());
        EXPECT_GE(*r.timeTo100Kmh, 2.5f);
        EXPECT_LE(*r.timeTo100Kmh, 12.0f);
        EXPECT_GE(r.gearChanges, 2);
        EXPECT_LT(r.maxYawRateDps, 5.0f) << "a straight launch stays straight";
        const float powerToWeight = static_cast<float>(r.peakPowerHp) / static_cast<float>(r.weightKg);
        EXPECT_GT(powerToWeight, previousPowerToWeight);
        // Neighbours get 0.3 s of slack: after a car that took 6.0 s, the next may take up to 6.3
        // s. The check after the loop keeps that slack from adding up to a ladder with no real
        // gain.
        EXPECT_LE(*r.timeTo100Kmh, previousTime + 0.3f) << "not slower than the weaker car before it";
        previousTime = *r.timeTo100Kmh;
        previousPowerToWeight = powerToWeight;
        times.push_back(*r.timeTo100Kmh);
    }
    // A failed ASSERT in the loop leaves the test, so here the list holds a time for each car and
    // its front and back exist.
    EXPECT_GT(times.front() - times.back(), 2.0f);
}

TEST(SimDriveFigures, AbsStopsFromAHundredInThirtyToFortyFiveMetresWithoutLocking) {
    for (const char* car : kLadder) {
        const SimDriveResult r = Drive(car, SimDriveScript::Brake);
        SCOPED_TRACE(car);
        ASSERT_TRUE(r.brakingDistance100.has_value());
        // Stopping from 100 km/h (27.8 m/s) in 30 m takes a mean of about 12.9 m/s², and in 45 m
        // about 8.6 m/s².
        EXPECT_GE(*r.brakingDistance100, 30.0f);
        EXPECT_LE(*r.brakingDistance100, 45.0f);
        EXPECT_LT(r.longestWheelLockSeconds, 0.1f) << "ABS lets a sliding wheel go within a step or two";
    }
}

TEST(SimDriveFigures, SteeringAtSeventyFiveKmhUsesTheReducedLockAndStaysUpright) {
    for (const char* car : {"ND5", "CLA45", "HRCN"}) {
        const SimDriveResult r = Drive(car, SimDriveScript::Steer);
        SCOPED_TRACE(car);
        EXPECT_NEAR(r.steerLockDeg, 17.5f, 0.2f);
        EXPECT_GT(r.peakLateralG, 0.5f);
        EXPECT_LT(r.peakLateralG, 2.0f);
        EXPECT_LT(r.maxAbsRollDeg, 10.0f);
    }
}

TEST(SimDriveFigures, ReverseEngagesAndReleasesInBothGearboxes) {
    for (bool manual : {false, true}) {
        const SimDriveResult r = Drive("S15", SimDriveScript::Reverse, manual);
        SCOPED_TRACE(manual ? "manual" : "automatic");
        ASSERT_TRUE(r.reverseEngagedAt.has_value());
        EXPECT_LT(*r.reverseEngagedAt, 1.0f);
        EXPECT_LT(r.lowestForwardSpeedKmh, -10.0f);
        EXPECT_TRUE(r.returnedToForward);
    }
}

TEST(SimDriveCommand, PrintsOneJsonObjectAndRefusesUnknownCarsAndScripts) {
    ::testing::internal::CaptureStdout();
    const int status = RunCommandLine({"sim", "drive", "--car", "ND5", "--script", "brake", "--json"});
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, kExitOk);
    // The parser throws on anything around the object, so a stray line on stdout fails the test
    // too.
    const nlohmann::json j = nlohmann::json::parse(out);
    for (const char* key : {"car", "stage", "script", "weight_kg", "peak_power_hp", "speed_limit_kmh",
                            "performance_rating", "time_to_100_kmh_s", "top_speed_kmh", "top_speed_at_s",
                            "gear_changes", "braking_distance_100_m", "peak_lateral_g", "max_abs_roll_deg"}) {
        EXPECT_TRUE(j.contains(key)) << key;
    }
    EXPECT_EQ(j["car"], "ND5");
    EXPECT_EQ(j["script"], "brake");
    // An existing key could still hold null; this asks for a measured distance.
    EXPECT_TRUE(j["braking_distance_100_m"].is_number());

    ::testing::internal::CaptureStderr();
    // One capture spans the three refused commands, so the messages are searched for in their
    // joined output.
    EXPECT_EQ(RunCommandLine({"sim", "drive", "--car", "NOPE"}), kExitUsage);
    EXPECT_EQ(RunCommandLine({"sim", "drive", "--car", "ND5", "--script", "donut"}), kExitUsage);
    EXPECT_EQ(RunCommandLine({"sim", "drive", "--car", "ND5", "--stage", "4"}), kExitUsage);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("unknown car id 'NOPE'"), std::string::npos);
    EXPECT_NE(errors.find("unknown script 'donut'"), std::string::npos);
}

}  // namespace
}  // namespace sr
