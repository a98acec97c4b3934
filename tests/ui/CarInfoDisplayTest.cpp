/*
 * Checks how a comparison of two cars becomes a row of text, colour and bars. The first part tests
 * the functions that compute a Row from two numbers; the second feeds such rows to a
 * CarSpecDisplay in a small scene and reads back its widgets. That part reuses one display, so an
 * update must also undo what the one before it left.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/CarInfoDisplay.h"
#include "ui/CarSpecDisplay.h"

namespace sr {
namespace {

// worse is kept apart from the sign of delta: a speed difference of -90 sets it, and so does a
// weight difference of +300, as less weight is better.
struct RowCase {
    const char* name;
    CarInfoDisplay::Row row;
    int delta;
    bool worse;
    const char* text;
    float minBar;
    float maxBar;
};

class ComparisonRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(ComparisonRows, GiveDifferenceFlagTextAndBarsSmallerFirst) {
    const RowCase& c = GetParam();
    EXPECT_EQ(c.row.delta, c.delta);
    EXPECT_EQ(c.row.worse, c.worse);
    EXPECT_EQ(c.row.text, c.text);
    EXPECT_NEAR(c.row.minBar, c.minBar, 1e-5f);
    EXPECT_NEAR(c.row.maxBar, c.maxBar, 1e-5f);
}

// Bars are shares of a span: speed 200 gives (200 - 180) / 220 and weight 1100 gives (1100 - 500)
// / 1800. In miles the bars stay the same; the 90 km/h difference is 55.9 mph and is cut to 55,
// whereas subtracting the whole speeds 124 and 180 would give 56.
INSTANTIATE_TEST_SUITE_P(
    Rows, ComparisonRows,
    ::testing::Values(
        RowCase{"FasterCarOnShow", CarInfoDisplay::SpeedRow(200, 290, false), -90, true, "290 kmh", 20.0f / 220.0f,
                110.0f / 220.0f},
        RowCase{"SpeedInMiles", CarInfoDisplay::SpeedRow(200, 290, true), -55, true, "180 mph", 20.0f / 220.0f,
                110.0f / 220.0f},
        RowCase{"WeakerCarOnShow", CarInfoDisplay::PowerRow(300, 150), 150, false, "150 hp", 150.0f / 1100.0f,
                300.0f / 1100.0f},
        RowCase{"EqualTorque", CarInfoDisplay::TorqueRow(250, 250), 0, false, "250 nm", 250.0f / 1100.0f,
                250.0f / 1100.0f},
        RowCase{"LighterCarOnShow", CarInfoDisplay::WeightRow(1400, 1100), 300, true, "1100 kg", 600.0f / 1800.0f,
                900.0f / 1800.0f}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

/// A row on screen: the car on show faster, then lighter, then equal.
TEST(CarSpecDisplayTest, TheCarOnShowWinningLightsTheRowInTheBetterColour) {
    Engine engine;
    CarSpecDisplay* row = nullptr;
    GameObject* up = nullptr;
    GameObject* down = nullptr;
    engine.scenes().RegisterScene("Row", [&](Scene& scene) {
        row = &scene.CreateGameObject("Row").AddComponent<CarSpecDisplay>();
        row->valueText = &scene.CreateGameObject("Value").AddComponent<Text>();
        row->deltaText = &scene.CreateGameObject("Delta").AddComponent<Text>();
        up = &scene.CreateGameObject("Up");
        down = &scene.CreateGameObject("Down");
        up->AddComponent<Image>();
        down->AddComponent<Image>();
        row->posDeltaImage = up;
        row->negDeltaImage = down;
        row->deltaBar = &scene.CreateGameObject("DeltaBar").AddComponent<Image>();
        row->valueBar = &scene.CreateGameObject("ValueBar").AddComponent<Image>();
    });
    // The pointers above are filled by the scene's builder, so they are used only after the scene
    // has been loaded.
    engine.scenes().LoadScene("Row");
    engine.RunFrames(1);
    const Vector4 better{0.0f, 1.0f, 0.0f, 1.0f};
    const Vector4 worse{1.0f, 0.0f, 0.0f, 1.0f};
    row->SetColors(worse, better);

    // Both rows have worse set, one with delta -90 and one with +300, and both must light the up
    // image: the flag decides, not the sign. The text shows the size alone, 90 and 300.
    for (const CarInfoDisplay::Row& r : {CarInfoDisplay::SpeedRow(200, 290, false), CarInfoDisplay::WeightRow(1400, 1100)}) {
        row->UpdateValues(false, r.delta, r.worse, r.text, r.minBar, r.maxBar);
        EXPECT_EQ(row->rowColor(), better) << r.text;
        EXPECT_TRUE(up->activeSelf());
        EXPECT_FALSE(down->activeSelf());
        EXPECT_EQ(row->deltaText->text, std::to_string(std::abs(r.delta)));
        EXPECT_FLOAT_EQ(row->deltaBar->fillAmount, r.maxBar);
        EXPECT_FLOAT_EQ(row->valueBar->fillAmount, r.minBar);
    }
    // Compared the other way round (a rival against the player's car) the same row reads as a threat.
    const CarInfoDisplay::Row heavier = CarInfoDisplay::WeightRow(1100, 1400);
    row->UpdateValues(false, heavier.delta, heavier.worse, heavier.text, heavier.minBar, heavier.maxBar);
    EXPECT_EQ(row->rowColor(), worse);
    EXPECT_TRUE(down->activeSelf());
    // The same row with the first argument true: the colour turns round though the flag in the row
    // is unchanged.
    row->UpdateValues(true, heavier.delta, heavier.worse, heavier.text, heavier.minBar, heavier.maxBar);
    EXPECT_EQ(row->rowColor(), better);

    // A delta of 0 has no winner. The update before left the row lit, so this also checks that
    // images and delta bar are switched off again while the value text stays.
    const CarInfoDisplay::Row same = CarInfoDisplay::PowerRow(300, 300);
    row->UpdateValues(false, same.delta, same.worse, same.text, same.minBar, same.maxBar);
    EXPECT_FALSE(up->activeSelf());
    EXPECT_FALSE(down->activeSelf());
    EXPECT_FALSE(row->deltaBar->gameObject().activeSelf());
    EXPECT_EQ(row->deltaText->text, "");
    EXPECT_EQ(row->valueText->text, "300 hp");
}

}  // namespace
}  // namespace sr
