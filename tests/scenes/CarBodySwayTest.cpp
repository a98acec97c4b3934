#include <gtest/gtest.h>

#include <cmath>

#include "scenes/CarBodySway.h"

namespace sr {
namespace {

constexpr float kStep = 0.02f;

CarBodySway Settled(const CarBodySway::Springs& springs, const Vector3& acceleration) {
    CarBodySway sway(springs);
    for (int i = 0; i < 200; ++i) sway.Step(acceleration, kStep);
    return sway;
}

TEST(CarBodySway, SettlesOnTheLeanItsSpringsHold) {
    const CarBodySway::Springs springs;  // a 1300 kg coupe
    // 1300 kg * 9 m/s² * 0.32 m over 4 * 32500 N/m * 0.78² m: about 2.7 degrees.
    EXPECT_NEAR(CarBodySway::SteadyRollDeg(springs, 9.0f), 2.71f, 0.02f);
    const CarBodySway right = Settled(springs, Vector3(9.0f, 0.0f, 0.0f));
    EXPECT_NEAR(right.rollDeg(), CarBodySway::SteadyRollDeg(springs, 9.0f), 0.01f);
    EXPECT_NEAR(Settled(springs, Vector3(-9.0f, 0.0f, 0.0f)).rollDeg(), -right.rollDeg(), 0.01f);
    // Under the brakes the nose dives; under power it squats.
    EXPECT_LT(Settled(springs, Vector3(0.0f, 0.0f, -9.0f)).pitchDeg(), -0.3f);
    EXPECT_GT(Settled(springs, Vector3(0.0f, 0.0f, 4.0f)).pitchDeg(), 0.1f);
}

TEST(CarBodySway, SofterSpringsAndATallerBodyLeanMore) {
    CarBodySway::Springs stiff;
    CarBodySway::Springs soft = stiff;
    soft.cornerSpring *= 0.5f;
    CarBodySway::Springs tall = stiff;
    tall.rollArm *= 1.5f;
    const float base = CarBodySway::SteadyRollDeg(stiff, 8.0f);
    EXPECT_NEAR(CarBodySway::SteadyRollDeg(soft, 8.0f), 2.0f * base, 1e-3f);
    EXPECT_NEAR(CarBodySway::SteadyRollDeg(tall, 8.0f), 1.5f * base, 1e-3f);
}

TEST(CarBodySway, FollowsASuddenCornerWithoutRingingAndStopsAtTheBumpStops) {
    const CarBodySway::Springs springs;
    CarBodySway sway(springs);
    const float target = CarBodySway::SteadyRollDeg(springs, 9.0f);
    float highest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        sway.Step(Vector3(9.0f, 0.0f, 0.0f), kStep);
        highest = std::max(highest, sway.rollDeg());
    }
    EXPECT_LT(highest, target * 1.1f);  // a little under critical damping: at most a small overshoot
    // A crash's spike of acceleration leans it no further than its bump stops, and nothing goes non-finite.
    for (int i = 0; i < 50; ++i) sway.Step(Vector3(5000.0f, 0.0f, -5000.0f), kStep);
    EXPECT_LE(std::abs(sway.rollDeg()), springs.maxDeg);
    EXPECT_LE(std::abs(sway.pitchDeg()), springs.maxDeg);
    sway.Step(Vector3(NAN, 0.0f, 0.0f), kStep);
    EXPECT_EQ(sway.rollDeg(), 0.0f);
}

}  // namespace
}  // namespace sr
