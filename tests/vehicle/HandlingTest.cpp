/*
 * Drives a simulated car through two manoeuvres with closed-loop pedal input and checks how far it
 * slides and whether it recovers. Each test spawns and settles a car, brings it up to speed, then
 * alternates one set of pedal inputs with one rig frame while recording peaks. The inputs are
 * recomputed from the car's current state before each frame, so the loops act as a simple driver.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/CarTestRig.h"

namespace sr {
namespace {

using testing::CarTestRig;

/// Brings the car to `kmh` and keeps it there with the throttle while `steer` holds.
void HoldSpeed(CarTestRig& rig, float kmh, float steer, float handbrake = 0.0f) {
    const float v = rig.ForwardKmh();
    // Throttle is 0.4 at the target, full from 1.2 km/h below it and zero from 0.8 above. Braking
    // starts 4 km/h above and is full at 8, so the two pedals never overlap.
    rig.Pedals(math::Clamp01((kmh - v) * 0.5f + 0.4f), math::Clamp01((v - kmh - 4.0f) * 0.25f), steer, handbrake);
}

float Heading(const CarTestRig& rig) {
    // Zero degrees points along +z and 90 along +x.
    const Vector3 f = rig.carObject->transform().forward();
    return std::atan2(f.x, f.z) * math::kRad2Deg;
}

TEST(Handling, ALaneChangeAtTwoHundredFiftyStaysComposed) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("R35");
    rig.Settle();
    ASSERT_TRUE(rig.Until([&] {
        HoldSpeed(rig, 250.0f, 0.0f);
        return rig.ForwardKmh() > 248.0f;
    }, 40.0f)) << rig.ForwardKmh() << " km/h, gear " << car.currentGear << " rpm " << car.engineRPM << " y " << rig.carObject->transform().position().y;
    const float heading = Heading(rig);
    float largestDrift = 0.0f;
    float largestYawRate = 0.0f;
    // The peaks are captured by reference, so they span all three phases, including the
    // straightening out.
    auto phase = [&](float steer, float seconds) {
        for (float t = 0.0f; t < seconds; t += CarTestRig::kFrame) {
            HoldSpeed(rig, 250.0f, steer);
            rig.Frames(1);
            largestDrift = std::max(largestDrift, std::fabs(car.rawDriftAngle));
            largestYawRate = std::max(largestYawRate, std::fabs(rig.body->angularVelocity().y));
        }
    };
    phase(0.35f, 0.6f);
    phase(-0.35f, 0.6f);
    phase(0.0f, 3.0f);
    EXPECT_LT(largestDrift, 8.0f) << "no slide at speed";
    EXPECT_LT(largestYawRate, 0.6f) << "rad/s";
    // Read once, after three seconds with the wheel centred, unlike the peaks above.
    EXPECT_LT(std::fabs(rig.body->angularVelocity().y), 0.05f) << "settled again";
    EXPECT_LT(std::fabs(Heading(rig) - heading), 10.0f);
    EXPECT_GT(rig.ForwardKmh(), 230.0f);
}

TEST(Handling, AHandbrakeTurnSlidesAndTheCarCatchesItWhenReleased) {
    CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("S15");
    rig.Settle();
    ASSERT_TRUE(rig.Until([&] {
        HoldSpeed(rig, 70.0f, 0.0f);
        return rig.ForwardKmh() > 69.0f;
    }, 20.0f));
    float largestDrift = 0.0f;
    for (float t = 0.0f; t < 1.2f; t += CarTestRig::kFrame) {
        rig.Pedals(0.0f, 0.0f, 1.0f, 1.0f);
        rig.Frames(1);
        largestDrift = std::max(largestDrift, std::fabs(car.rawDriftAngle));
    }
    EXPECT_GT(largestDrift, 15.0f) << "the rear steps out";
    // The driver lets the handbrake go and steers against the rotation.
    float afterRelease = 0.0f;
    for (float t = 0.0f; t < 3.0f; t += CarTestRig::kFrame) {
        // Steers opposite to the yaw rate and reaches full lock at about 0.67 rad/s.
        const float counterSteer = math::Clamp(-1.5f * rig.body->angularVelocity().y, -1.0f, 1.0f);
        rig.Pedals(0.3f, 0.0f, counterSteer, 0.0f);
        rig.Frames(1);
        // The first two seconds are left out, as the slide is still being caught then.
        if (t > 2.0f) afterRelease = std::max(afterRelease, std::fabs(car.rawDriftAngle));
    }
    EXPECT_LT(afterRelease, 8.0f) << "and comes back in line";
    EXPECT_LT(std::fabs(rig.body->angularVelocity().y), 0.3f);
    EXPECT_GT(rig.ForwardKmh(), 15.0f) << "still driving forwards";
}

}  // namespace
}  // namespace sr
