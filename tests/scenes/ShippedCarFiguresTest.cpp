// The shipped cars against the published figures of the real models they are named after.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "scenes/SimDrive.h"
#include "vehicle/CarTestRig.h"

namespace sr {
namespace {

/// A car and the 0-100 km/h time published for the real model in its stock trim.
struct PublishedLaunch {
    const char* carId;
    float seconds;
};

// Road-test and maker figures, rounded to a tenth; where sources differ, a middle value.
constexpr PublishedLaunch kPublished[] = {
    {"ND5", 8.3f},   {"AE86", 8.7f},  {"240SX", 8.4f}, {"ND", 6.5f},    {"FRLD", 8.5f},   {"E30", 6.7f},
    {"E36", 5.5f},   {"E46", 5.2f},   {"EVO", 5.0f},   {"WRX", 5.2f},   {"S14", 6.5f},    {"S15", 6.0f},
    {"S2000", 6.2f}, {"RX7", 5.3f},   {"GT86", 7.6f},  {"EVOX", 5.2f},  {"GT500", 3.6f},  {"E92", 4.8f},
    {"SPR", 5.1f},   {"M1", 5.6f},    {"M4", 4.1f},    {"G35", 5.7f},   {"CLA45", 4.6f},  {"FRS", 7.6f},
    {"Z370", 5.4f},  {"CHRG", 6.8f},  {"LFA", 3.7f},   {"R34", 5.0f},   {"GS", 4.6f},     {"SPR19", 4.3f},
    {"SXT", 6.6f},   {"R35", 3.5f},   {"GTS", 4.4f},   {"RWB", 4.5f},   {"40F", 4.0f},    {"LP500", 5.0f},
    {"HRCN", 3.2f},  {"PS13", 7.0f}};

constexpr float kTolerance = 0.15f;  ///< share of the published time either way

SimDriveResult Drive(const std::string& carId, SimDriveScript script) {
    SimDriveOptions options;
    options.carId = carId;
    options.script = script;
    SimDriveResult result;
    std::string error;
    EXPECT_TRUE(RunSimDrive(testing::TestCatalogue(), options, result, error)) << error;
    return result;
}

class ShippedCarLaunch : public ::testing::TestWithParam<PublishedLaunch> {};

TEST_P(ShippedCarLaunch, StockCarReachesAHundredNearTheRealModelsTime) {
    const PublishedLaunch& p = GetParam();
    const SimDriveResult r = Drive(p.carId, SimDriveScript::Launch);
    ASSERT_TRUE(r.timeTo100Kmh.has_value()) << p.carId << " never reaches 100 km/h";
    EXPECT_NEAR(*r.timeTo100Kmh, p.seconds, kTolerance * p.seconds)
        << p.carId << ": " << *r.timeTo100Kmh << " s against the published " << p.seconds << " s ("
        << r.peakPowerHp << " hp, " << r.weightKg << " kg)";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedCarLaunch, ::testing::ValuesIn(kPublished),
                         [](const ::testing::TestParamInfo<PublishedLaunch>& info) {
                             std::string name = info.param.carId;
                             // Test names are letters, digits and underscores; "240SX" and "40F" lead with digits.
                             return std::isdigit(static_cast<unsigned char>(name[0])) ? "Car" + name : name;
                         });

/// Every shipped car, for the figures that hold for any road car.
std::vector<std::string> ShippedCarIds() {
    std::vector<std::string> ids;
    for (const CarSpecs& specs : testing::TestCatalogue().carList.AllCarsSpecs()) ids.push_back(specs.CarId);
    return ids;
}

std::string TestNameOf(const ::testing::TestParamInfo<std::string>& info) {
    return std::isdigit(static_cast<unsigned char>(info.param[0])) ? "Car" + info.param : info.param;
}

class ShippedCarRoadManners : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedCarRoadManners, BacksUpAtARoadCarsPace) {
    const SimDriveResult r = Drive(GetParam(), SimDriveScript::Reverse);
    ASSERT_TRUE(r.reverseEngagedAt.has_value());
    EXPECT_LT(r.lowestForwardSpeedKmh, -20.0f);
    EXPECT_GT(r.lowestForwardSpeedKmh, -41.0f);
    EXPECT_TRUE(r.returnedToForward);
}

TEST_P(ShippedCarRoadManners, BodyLeansLikeARoadCarsInAHardCorner) {
    const SimDriveResult r = Drive(GetParam(), SimDriveScript::Steer);
    ASSERT_GT(r.peakLateralG, 0.5f);
    // A road car leans about 3 to 5 degrees at 0.95 g: 3 to 6 degrees per g.
    const float perG = r.maxAbsBodyRollDeg / r.peakLateralG;
    EXPECT_GT(perG, 3.0f) << r.maxAbsBodyRollDeg << " deg at " << r.peakLateralG << " g";
    EXPECT_LT(perG, 6.0f) << r.maxAbsBodyRollDeg << " deg at " << r.peakLateralG << " g";
    EXPECT_GT(r.maxAbsBodyRollDeg, r.maxAbsRollDeg);  // the lean adds to the chassis's own roll
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedCarRoadManners, ::testing::ValuesIn(ShippedCarIds()), TestNameOf);

TEST(ShippedCarLaunchTable, EveryShippedCarHasAPublishedFigure) {
    for (const CarSpecs& specs : testing::TestCatalogue().carList.AllCarsSpecs()) {
        bool found = false;
        for (const PublishedLaunch& p : kPublished) found = found || specs.CarId == p.carId;
        EXPECT_TRUE(found) << specs.CarId << " has no published 0-100 km/h time in the table";
    }
}

}  // namespace
}  // namespace sr
