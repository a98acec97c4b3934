/*
 * Checks how a new car record is filled from a random generator and how one record is copied into
 * another. Two records drawn in turn from one generator are compared after their random fields are
 * blanked, a large sample checks the odds of those fields, and whole-record equality decides the
 * rest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "car/CarData.h"
#include "platform/core/Random.h"

namespace sr {
namespace {

TEST(CarDataNewCar, DiffersOnlyInBodyFinishAndColour) {
    // A fixed seed makes the run repeatable; the second car continues the same sequence, so its
    // draws are its own.
    Random random(7);
    CarData first("E30", random);
    CarData second("E30", random);
    EXPECT_EQ(first.carId, "E30");
    EXPECT_EQ(first.currentFrontRims, "JSF");
    EXPECT_EQ(first.rearRimSize, 1);
    EXPECT_EQ(first.frontRimsPaintType, "CHROME");
    EXPECT_EQ(first.frontRimsColor, (Color{1, 1, 1, 1}));
    EXPECT_EQ(first.brakeBias, 65);
    EXPECT_FALSE(first.isBought);
    // Blank out the random fields: what is left must be identical.
    for (CarData* record : {&first, &second}) {
        record->bodyPaintType.clear();
        record->bodyColor = {};
    }
    EXPECT_EQ(first, second);
}

TEST(CarDataNewCar, FinishesAndColoursFollowTheirOdds) {
    Random random(11);
    std::map<std::string, int> finishes;
    int greys = 0;
    constexpr int kCars = 11000;
    for (int i = 0; i < kCars; ++i) {
        const CarData car("AE86", random);
        ++finishes[car.bodyPaintType];
        const Color& c = car.bodyColor;
        EXPECT_FLOAT_EQ(c.a, 1.0f);
        const bool grey = c.r == c.g && c.g == c.b;
        if (grey) {
            ++greys;
        } else {
            // Vivid: value 1 means the brightest channel is full.
            EXPECT_FLOAT_EQ(std::max({c.r, c.g, c.b}), 1.0f);
        }
    }
    EXPECT_EQ(finishes.count("CHROME"), 0u);
    // Odds of 4, 3 and 4 in 11 over 11000 cars give these centres. The spread is about 50 cars, so
    // 250 leaves ample room.
    EXPECT_NEAR(finishes["GLOSS"], 4000, 250);
    EXPECT_NEAR(finishes["MATTE"], 3000, 250);
    EXPECT_NEAR(finishes["METALLIC"], 4000, 250);
    EXPECT_NEAR(greys, kCars / 10, 200);
}

TEST(CarDataCopy, CopyDataTakesEveryField) {
    Random random(3);
    const CarData source("GT86", random);
    CarData target;
    // Values of the target's own, which a field missed by the copy would leave standing.
    target.isBought = true;
    target.tuningPoints = 9;
    target.CopyData(source);
    EXPECT_EQ(target, source);
}

}  // namespace
}  // namespace sr
