/*
 * Checks the catalogue's stage presets and how an opponent is picked from them. Each model yields
 * four presets, which are sorted by rating and laid end to end on a line where each takes as many
 * coordinates as its stage weight. A pick turns a rating window into a stretch of that line, draws
 * a coordinate and takes the preset that owns it, moving away from models already handed out. The
 * draw is a function passed in, so the tests choose the coordinate and need no random numbers.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "car/CarList.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"

namespace sr {
namespace {

// One curve, built on the first call and shared by the models, so their ratings differ through
// torque alone.
std::shared_ptr<const CarEngineTorquePreset> Flat() {
    static const auto curve = std::make_shared<CarEngineTorquePreset>(
        "flat", std::vector<TorqueCurveKey>{{0.0f, 1.0f}, {1.0f, 1.0f}});
    return curve;
}

/// A model whose rating is the same at every stage (Base = Max), rising with torque.
CarSpecs FixedModel(const std::string& id, int torque) {
    CarSpecs specs;
    specs.CarId = id;
    specs.EnginePreset = Flat();
    specs.BaseEngineTorque = specs.MaxEngineTorque = torque;
    specs.BaseTurboTorqueMult = specs.MaxTurboTorqueMult = 100;
    specs.BaseEngineRPM = specs.MaxEngineRPM = 7000;
    specs.BaseSpeedLimit = specs.MaxSpeedLimit = 400;
    return specs;
}

/// A model that gains rating with each stage.
CarSpecs StagedModel(const std::string& id, int baseTorque, int maxTorque) {
    CarSpecs specs = FixedModel(id, baseTorque);
    specs.MaxEngineTorque = maxTorque;
    return specs;
}

CarList Catalogue(std::vector<CarSpecs> models) {
    CarList list;
    for (CarSpecs& specs : models) list.AddCarSpecs(std::move(specs));
    // Builds the sorted presets from the models, so it has to come after the last AddCarSpecs.
    // Plain lookups by id work without it.
    list.UpdateAllCarStages();
    return list;
}

// Ignores the upper end, so the caller keeps the offset below the width of the range. With a range
// starting at 0, offset 130 draws coordinate 130.
CarList::DrawInt DrawAt(int offsetFromLower) {
    return [offsetFromLower](int lower, int) { return lower + offsetFromLower; };
}

// For picks that must be settled without chance: being called at all fails the test, and the 0
// only satisfies the return type.
const CarList::DrawInt kNoDraw = [](int, int) -> int {
    ADD_FAILURE() << "no draw expected";
    return 0;
};

TEST(CarListPresets, SortedByRatingAndLaidOnTheWeightLine) {
    const CarList list = Catalogue({StagedModel("HI", 400, 600), StagedModel("LO", 100, 200)});
    const auto& presets = list.AllCarStages();
    ASSERT_EQ(presets.size(), 8u);
    int end = 0;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        if (i > 0) {
            EXPECT_LE(presets[i - 1].PerformanceRating, presets[i].PerformanceRating);
        }
        EXPECT_EQ(presets[i].PresetIndex, static_cast<int>(i));
        // No gaps and no overlaps: each preset starts where the one before it ended. With the
        // weights 25, 35, 25 and 15 a model covers 100 coordinates, so two models end at 200.
        EXPECT_EQ(presets[i].GetWeightCoordinateStart(), end);
        EXPECT_EQ(presets[i].StageCoordinateWeight,
                  CarPerformancePresetWrapper::StageIndexRarityWeight[presets[i].StageIndex]);
        EXPECT_EQ(presets[i].PerformanceRating,
                  presets[i].CarSpecs->GetStagePerformanceRating(presets[i].StageIndex));
        end = presets[i].WeightCoordinateEnd;
    }
    EXPECT_EQ(end, 2 * (25 + 35 + 25 + 15));
    EXPECT_EQ(presets.front().CarSpecs->CarId, "LO");
    EXPECT_EQ(presets.front().StageIndex, 0);
    EXPECT_EQ(presets.back().CarSpecs->CarId, "HI");
    EXPECT_EQ(presets.back().StageIndex, 3);
}

TEST(CarListPresets, StagesAreDrawnByTheirWeights) {
    const CarList list = Catalogue({FixedModel("A", 200)});
    // Walk every coordinate of the range once: each stage owns as many as its weight.
    std::map<int, int> drawsByStage;
    const auto range = list.FindWeightRange(0, 10000);
    ASSERT_TRUE(range.has_value());
    // The upper end is exclusive. Stopping before it gives exactly 100 draws for one model, and
    // the counts then equal the weights without any tolerance.
    for (int offset = 0; offset < range->upper - range->lower; ++offset) {
        const auto* preset = list.GetPresetInRange(0, 10000, {}, DrawAt(offset));
        ASSERT_NE(preset, nullptr);
        ++drawsByStage[preset->StageIndex];
    }
    EXPECT_EQ(drawsByStage, (std::map<int, int>{{0, 25}, {1, 35}, {2, 25}, {3, 15}}));
}

TEST(CarListPresets, RangeAboveTheBestClampsToTheTopRating) {
    const CarList list = Catalogue({FixedModel("A", 150), FixedModel("B", 250), FixedModel("C", 350)});
    const int top = list.AllCarStages().back().PerformanceRating;
    const auto range = list.FindWeightRange(top + 500, top + 900);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->upper - range->lower, 100);  // the four presets of C
    // The first and the last coordinate of C's stretch; a range one too wide or shifted by one
    // would reach another model or none.
    for (int offset : {0, 99}) {
        const auto* preset = list.GetPresetInRange(top + 500, top + 900, {}, DrawAt(offset));
        ASSERT_NE(preset, nullptr);
        EXPECT_EQ(preset->CarSpecs->CarId, "C");
    }
}

// Fixed models put A at positions 0 to 3, B at 4 to 7 and C at 8 to 11. A window holding no rating
// falls to the next preset above it, and with a single candidate the draw is not used.
TEST(CarListPresets, WindowBetweenTwoRatingsGivesThePresetJustAbove) {
    const CarList list = Catalogue({FixedModel("A", 150), FixedModel("B", 250), FixedModel("C", 350)});
    const int ratingA = list.FindCarSpecs("A")->GetStagePerformanceRating(0);
    const int ratingB = list.FindCarSpecs("B")->GetStagePerformanceRating(0);
    // Guarantees that the window from ratingA + 1 to ratingB - 1 is not inverted, which would test
    // the error path instead.
    ASSERT_LT(ratingA + 2, ratingB);
    const auto* preset = list.GetPresetInRange(ratingA + 1, ratingB - 1, {}, kNoDraw);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->CarSpecs->CarId, "B");
    EXPECT_EQ(preset->PresetIndex, 4);  // the first preset of B
}

TEST(CarListPresets, InvertedRangeHoldingPresetsIsAnError) {
    const CarList list = Catalogue({FixedModel("A", 150), FixedModel("B", 250), FixedModel("C", 350)});
    const int ratingA = list.FindCarSpecs("A")->GetStagePerformanceRating(0);
    const int ratingC = list.FindCarSpecs("C")->GetStagePerformanceRating(0);
    LogCapture log;
    // The lower limit is above the upper one. The pick gives null and logs an error before any
    // draw, so callers have to check the result.
    EXPECT_EQ(list.GetPresetInRange(ratingC, ratingA, {}, kNoDraw), nullptr);
    EXPECT_TRUE(log.HasExact(LogLevel::Error, "CarList GetPresetInRange Wrong Range"));
}

TEST(CarListPresets, PooledModelsAreAvoidedWhereTheRangeAllows) {
    const CarList list = Catalogue({FixedModel("A", 150), FixedModel("B", 250), FixedModel("C", 350)});
    const int ratingA = list.FindCarSpecs("A")->GetStagePerformanceRating(0);
    const int ratingC = list.FindCarSpecs("C")->GetStagePerformanceRating(0);
    // B's first preset (position 4) is handed out: a draw on B moves up to C.
    const auto* up = list.GetPresetInRange(ratingA, ratingC, {4}, DrawAt(100));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->CarSpecs->CarId, "C");
    // With B and C handed out, a draw on C cannot go up (the upward search stops
    // short of the last preset) and walks down past B to A.
    const auto* down = list.GetPresetInRange(ratingA, ratingC, {4, 8}, DrawAt(250));
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->CarSpecs->CarId, "A");
}

// With no free model left the avoidance gives way: the caller gets a repeated model rather than
// null.
TEST(CarListPresets, EveryModelPooledReturnsTheDrawnPreset) {
    const CarList list = Catalogue({FixedModel("A", 150), FixedModel("B", 250)});
    const auto* preset = list.GetPresetInRange(0, 10000, {0, 4}, DrawAt(130));
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->PresetIndex, 5);  // coordinate 130 lies in B's stage-1 preset [125, 160)
}

TEST(CarListPresets, PremiumFlagAndLookup) {
    CarList list;
    CarSpecs premium = FixedModel("P", 300);
    // Type 1 marks a premium model. R keeps the default type, and an unknown id counts as not
    // premium instead of failing.
    premium.CarType = 1;
    list.AddCarSpecs(premium);
    list.AddCarSpecs(FixedModel("R", 300));
    EXPECT_TRUE(list.IsCarPremium("P"));
    EXPECT_FALSE(list.IsCarPremium("R"));
    EXPECT_FALSE(list.IsCarPremium("missing"));
    EXPECT_EQ(list.FindCarSpecs("missing"), nullptr);
}

}  // namespace
}  // namespace sr
