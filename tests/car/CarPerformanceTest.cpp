/*
 * Pins the arithmetic behind a car's rating: staged values, torque curves, the scan for peak
 * power, and the step from power and top speed to a rating and a class letter. The numbers build
 * on each other: a stage picks torque and revs, the curve shapes the torque over the revs, the
 * scan finds the peak, and that peak with the speed limit gives the rating. Many steps cut
 * fractions off instead of rounding, so the expected values depend on where that happens.
 */
#include <gtest/gtest.h>

#include <memory>

#include "car/CarBalanceCalculationTools.h"
#include "car/CarEngineTorquePreset.h"
#include "car/CarSetupState.h"
#include "car/CarSpecs.h"
#include "car/CarSpecsCalculationTools.h"

namespace sr {
namespace {

std::shared_ptr<const CarEngineTorquePreset> FlatCurve() {
    return std::make_shared<CarEngineTorquePreset>("flat",
                                                   std::vector<TorqueCurveKey>{{0.0f, 1.0f}, {1.0f, 1.0f}});
}

// Base and maximum differ in every pair, so a mix-up of the two or of the stages changes a result.
// Turbo figures are percentages: 150 means torque times 1.5.
CarSpecs FlatCurveCar() {
    CarSpecs specs;
    specs.CarId = "FLAT";
    specs.EnginePreset = FlatCurve();
    specs.BaseEngineTorque = 200;
    specs.MaxEngineTorque = 300;
    specs.BaseTurboTorqueMult = 100;
    specs.MaxTurboTorqueMult = 150;
    specs.BaseEngineRPM = 6500;
    specs.MaxEngineRPM = 7400;
    specs.BaseSpeedLimit = 190;
    specs.MaxSpeedLimit = 250;
    return specs;
}

TEST(PerformanceRating, WorkedExamples) {
    struct Case {
        int hp, speedLimit, rating;
    };
    // The last case shows that a car without any power still rates 100.
    for (const Case& c :
         {Case{150, 180, 175}, Case{400, 300, 433}, Case{1000, 350, 1072}, Case{0, 300, 100}}) {
        EXPECT_EQ(CarBalanceCalculationTools::CalculatePerformanceRating(c.hp, c.speedLimit), c.rating)
            << c.hp << " hp, " << c.speedLimit << " km/h";
    }
}

TEST(PerformanceRating, ClassLetterBoundaries) {
    struct Case {
        int rating;
        int index;
        const char* letter;
    };
    // The cases sit on both sides of a step: 199 and 200, 699 and 700, 899 and 900. Classes are
    // 100 points wide, 450 giving index 3, except that F starts the scale and X has no upper end.
    for (const Case& c :
         {Case{100, 0, "F"}, Case{199, 0, "F"}, Case{200, 1, "E"}, Case{450, 3, "C"}, Case{699, 5, "A"},
          Case{700, 6, "S"}, Case{899, 7, "R"}, Case{900, 8, "X"}, Case{1500, 8, "X"}}) {
        EXPECT_EQ(CarBalanceCalculationTools::CalculatePerformanceIndex(c.rating), c.index) << c.rating;
        EXPECT_EQ(CarBalanceCalculationTools::GetCarLevelFromPerformanceRating(c.rating), c.letter)
            << c.rating;
    }
}

TEST(PerformanceRating, MeetupRangeTruncates) {
    const PerformanceRange range = CarBalanceCalculationTools::GetOpponentMeetupRangeFromPR(433, 0.75f, 0.9f);
    EXPECT_EQ(range.minPR, 324);  // 324.75
    EXPECT_EQ(range.maxPR, 389);  // 389.7
}

// Stage s lies s/3 of the way from base to maximum. The maximum may be the smaller number: from
// 1200 to 1050 stage 1 gives 1200 - 150 / 3 = 1150.
TEST(StagedValues, StageFactorInterpolatesAndClamps) {
    EXPECT_EQ(CarSpecsCalculationTools::StagedValue(0, 1200, 1050), 1200);
    EXPECT_EQ(CarSpecsCalculationTools::StagedValue(1, 1200, 1050), 1150);
    EXPECT_EQ(CarSpecsCalculationTools::StagedValue(2, 1200, 1050), 1100);
    EXPECT_EQ(CarSpecsCalculationTools::StagedValue(3, 1200, 1050), 1050);
    // Out-of-range stages clamp to the ends.
    EXPECT_EQ(CarSpecsCalculationTools::StagedValue(-1, 1200, 1050), 1200);
    EXPECT_EQ(CarSpecsCalculationTools::StagedValue(7, 1200, 1050), 1050);
    // Truncation toward zero, not rounding: 200 + 100/3 = 233.3, 200 + 200/3 = 266.7.
    EXPECT_EQ(CarSpecsCalculationTools::StagedValue(1, 200, 300), 233);
    EXPECT_EQ(CarSpecsCalculationTools::StagedValue(2, 200, 300), 266);
}

TEST(StagedValues, EngineTorqueIsTruncatedBeforeBoost) {
    const CarSpecs specs = FlatCurveCar();
    EXPECT_EQ(specs.CalculateEngineTorque(1, 0), 233);
    // Shows the order of the cuts: 233 times 1.1667 is 271.8 and becomes 271, while the uncut
    // 233.33 would give 272.2 and so 272.
    EXPECT_EQ(specs.CalculateEngineTorque(1, 1), 271);  // 233 · 1.1666666
    EXPECT_EQ(specs.CalculateEngineTorque(3, 3), 450);
}

TEST(StagedValues, BrakeTorquePercents) {
    EXPECT_EQ(CarSpecsCalculationTools::CalculateBrakeTorquePercents(0, 2000, 3000), 100);
    EXPECT_EQ(CarSpecsCalculationTools::CalculateBrakeTorquePercents(1, 2000, 3000),
              116);  // 2333 · 100 / 2000
    EXPECT_EQ(CarSpecsCalculationTools::CalculateBrakeTorquePercents(3, 2000, 3000), 150);
    // A base of zero would be the divisor, so the result is 0 for each stage instead of a division
    // by zero.
    for (int stage = 0; stage <= 3; ++stage)
        EXPECT_EQ(CarSpecsCalculationTools::CalculateBrakeTorquePercents(stage, 0, 3000), 0) << stage;
}

TEST(PowerScan, FlatCurveCarAtStock) {
    const CarSpecs specs = FlatCurveCar();
    const CarSetupState state(specs, 0);
    EXPECT_EQ(state.Torque, 200);
    // Torque of 200 at 6500 rpm makes about 182.5 hp, cut to 182. With constant torque, power
    // rises with the revs, so the peak lies at the limit.
    EXPECT_EQ(state.PeakPower, 182);
    EXPECT_EQ(state.PeakPowerRPM, 6500);
    // Samples are a hundredth of the rev limit apart, here 65 rpm. Equal torque does not replace
    // an earlier peak, so the first sample stays.
    EXPECT_EQ(state.PeakTorqueRPM, 65);  // a flat curve peaks at the first sample
    EXPECT_EQ(state.PerformanceRating, 196);
    EXPECT_EQ(CarBalanceCalculationTools::GetCarLevelFromPerformanceRating(state.PerformanceRating), "F");
    EXPECT_EQ(specs.GetStagePerformanceRating(0), 196);
}

TEST(PowerScan, PeakFollowsTheCurveShape) {
    // Torque rises to its peak at half revs and falls to 40 % at the limit.
    auto curve = std::make_shared<CarEngineTorquePreset>(
        "peaky", std::vector<TorqueCurveKey>{{0.0f, 0.2f}, {0.5f, 1.0f}, {1.0f, 0.4f}});
    // The samples are 80 rpm apart. Power is compared in whole hp and a tie moves the peak on:
    // 5520 rpm still makes 239.2, 5600 rpm only 238.9. Torque has its maximum on the sample at
    // half revs.
    const PowerScanResult scan = CarSpecsCalculationTools::ScanPower(curve.get(), 400, 8000);
    EXPECT_EQ(scan.maxTorqueRpm, 4000);
    // Power peaks near x = 2/3 (239.4 at 5333 rpm), but samples up to 5520 rpm
    // still make 239.x: the peak's engine speed moves to the last of them.
    EXPECT_EQ(scan.maxHp, 239);
    EXPECT_EQ(scan.maxHpRpm, 5520);
    // A missing curve counts as no power, so the scan can be called without a check for null.
    EXPECT_EQ(CarSpecsCalculationTools::ScanPower(nullptr, 400, 8000).maxHp, 0);
}

TEST(TorqueCurve, EvaluatesLinearlyAndFlatOutside) {
    // The keys leave both ends of the 0 to 1 range open: below 0.2 and above 0.8 the nearest key's
    // value holds, and 0.5 lies halfway, giving 0.75. A curve without keys yields 0.
    const CarEngineTorquePreset curve("na", {{0.2f, 0.5f}, {0.8f, 1.0f}});
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.75f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(CarEngineTorquePreset().Evaluate(0.5f), 0.0f);
}

TEST(TorqueCurve, TorqueAreaOfFlatCurve) {
    CarEngineTorquePreset flat("flat", {{0.0f, 1.0f}, {1.0f, 1.0f}});
    // The area is a stored field, filled by this call and not by reading it.
    flat.CalculateEngineTorqueArea();
    // 0.4 of area under 1.0, times 250; float steps may fall just short of 100.
    EXPECT_GE(flat.EngineTorqueArea, 99);
    EXPECT_LE(flat.EngineTorqueArea, 100);
    // Taken as the points (0, 0) and (2, 1), the step is a triangle with area 2 · 1 / 2 = 1.
    EXPECT_FLOAT_EQ(CarEngineTorquePreset::IntegralOnStep(0.0f, 0.0f, 2.0f, 1.0f), 1.0f);
}

}  // namespace
}  // namespace sr
