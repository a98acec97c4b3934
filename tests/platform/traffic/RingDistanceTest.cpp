/*
 * Holds the ring wrapping functions to the plain remainder, distances to the last bit and indices
 * exactly. Each named distance goes through both WrapRingDistance and the reference
 * WrapByRemainder, and the result must also lie on the ring. The cases crowd around zero and whole
 * laps, where rounding and the sign of zero matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/traffic/RingDistance.h"

namespace sr {
namespace {

/// The plain remainder form the shortcut must match to the bit.
float WrapByRemainder(float distance, float length) {
    if (length <= 0.0f) return 0.0f;
    float d = std::fmod(distance, length);
    if (d < 0.0f) d += length;
    // A tiny negative remainder plus the length can round to the length itself: -1.0e-5 + 3217.37
    // is 3217.37 in a float, which has to become 0.
    return d >= length ? 0.0f : d;
}

// Compares bytes because == takes 0.0 and -0.0 as equal.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct WrapCase {
    std::string name;
    float distance;
    float length;
};

class RingDistanceTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(RingDistanceTest, MatchesTheRemainderToTheBit) {
    const WrapCase& c = GetParam();
    const float got = WrapRingDistance(c.distance, c.length);
    const float want = WrapByRemainder(c.distance, c.length);
    EXPECT_TRUE(SameBits(got, want) || (std::isnan(got) && std::isnan(want)))
        << c.distance << " on a ring of " << c.length << ": " << got << " instead of " << want;
    if (!std::isnan(want)) {
        EXPECT_GE(got, 0.0f);
        // On the empty ring both length and result are 0, so the bound is raised to a tiny
        // positive number that 0 stays below.
        EXPECT_LT(got, std::max(c.length, std::numeric_limits<float>::min()));
    }
}

constexpr float kLap = 3217.37f;  // an odd lap length, m

const WrapCase kCases[] = {
    {"Zero", 0.0f, kLap},
    {"NegativeZero", -0.0f, kLap},
    {"InsideTheLap", 1234.5f, kLap},
    {"JustBelowOneLap", std::nextafter(kLap, 0.0f), kLap},
    {"ExactlyOneLap", kLap, kLap},
    {"IntoTheSecondLap", kLap + 17.25f, kLap},
    {"JustBelowTwoLaps", std::nextafter(2.0f * kLap, 0.0f), kLap},
    {"ExactlyTwoLaps", 2.0f * kLap, kLap},
    {"ManyLapsOn", 7.3f * kLap, kLap},
    {"JustBelowZero", -std::numeric_limits<float>::denorm_min(), kLap},
    {"TinyNegative", -1.0e-5f, kLap},
    {"OneStepBack", -0.37f, kLap},
    {"JustAboveMinusOneLap", std::nextafter(-kLap, 0.0f), kLap},
    {"ExactlyMinusOneLap", -kLap, kLap},
    {"ManyLapsBack", -5.6f * kLap, kLap},
    {"EmptyRing", 12.0f, 0.0f},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), kLap},
};

INSTANTIATE_TEST_SUITE_P(Distances, RingDistanceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

TEST(RingIndexTest, MatchesTheRemainder) {
    for (int count : {1, 2, 7, 1200}) {
        for (int index : {-2 * count - 3, -count, -1, 0, 1, count / 2, count - 1, count, count + 1, 3 * count + 2}) {
            // The C++ remainder keeps the sign of the index, so -1 of 7 is expected to give -1,
            // not 6.
            EXPECT_EQ(WrapRingIndex(index, count), index % count) << index << " of " << count;
        }
    }
}

}  // namespace
}  // namespace sr
