/*
 * Checks that a row of buttons breaks into even rows when it would run into the space kept free on
 * the right. Each case builds the same six buttons on another screen size, lets the component
 * place them over two frames, then compares the row count and the position of each button with
 * values worked out here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiBuilder.h"
#include "ui/UiRowWrap.h"

namespace sr {
namespace {

struct WrapCase {
    const char* name;
    Vector2 screen;
    int rows;
};

class UiRowWrapOnScreens : public ::testing::TestWithParam<WrapCase> {};

// The garage's six menu buttons (196 wide, 16 apart, 48 from the left) beside a race column kept
// free at the right (464): one row on 16:9, stacked evenly where the window is narrower.
TEST_P(UiRowWrapOnScreens, StacksTheRowEvenlyWhereItWouldReachTheRightColumn) {
    const WrapCase& c = GetParam();
    ScriptedInputSource source;
    InputSystem input{source};
    input.SetScreenSize(c.screen);
    Engine engine;
    engine.AddSystem(input);
    UiRowWrap* wrap = nullptr;
    engine.scenes().RegisterScene("Row", [&](Scene& scene) {
        UiBuilder ui(scene);
        GameObject& menu = ui.Stretched("Menu", ui.MakeCanvas("Menu", 0).gameObject());
        wrap = &menu.AddComponent<UiRowWrap>();
        for (int i = 0; i < 6; ++i) {
            // The six start on the same spot, so the spacing checked below can only come from the
            // component.
            GameObject& button = ui.Element(("Button" + std::to_string(i)).c_str(), menu, {0.0f, 0.0f},
                                            {0.0f, 0.0f}, {196.0f, 96.0f}, {0.0f, 0.0f});
            wrap->items.push_back(button.GetComponent<RectTransform>());
        }
        wrap->input = &input;
        wrap->left = 48.0f;
        wrap->bottom = 48.0f;
        wrap->gap = 16.0f;
        wrap->rightReserve = 464.0f;
    });
    engine.scenes().LoadScene("Row");
    engine.RunFrames(2);
    ASSERT_NE(wrap, nullptr);
    EXPECT_EQ(wrap->rows(), c.rows);

    const float canvasWidth = wrap->gameObject().GetComponentInParent<Canvas>()->CanvasSize(c.screen).x;
    // Division rounded up: 1, 2 and 3 rows give 6, 3 and 2 buttons a row.
    const int perRow = (6 + c.rows - 1) / c.rows;
    for (std::size_t i = 0; i < wrap->items.size(); ++i) {
        const RectTransform& item = *wrap->items[i];
        SCOPED_TRACE("button " + std::to_string(i));
        EXPECT_LE(item.anchoredPosition.x + item.sizeDelta.x, canvasWidth - wrap->rightReserve + 0.01f)
            << "clear of the right column";
        // Reading order: along a row, then down to the next one.
        const int row = static_cast<int>(i) / perRow;
        // Steps are size plus gap: 196 + 16 = 212 across, 96 + 16 = 112 up. Row 0 is the highest,
        // so with three rows button 0 sits at (48, 272) and button 5 at (260, 48).
        EXPECT_FLOAT_EQ(item.anchoredPosition.x, 48.0f + static_cast<float>(static_cast<int>(i) % perRow) * 212.0f);
        EXPECT_FLOAT_EQ(item.anchoredPosition.y, 48.0f + static_cast<float>(c.rows - 1 - row) * 112.0f);
    }
}

// One row ends at 48 + 6 * 196 + 5 * 16 = 1304 and so needs a canvas 1768 wide with the 464 kept
// free. Two rows need 1132, three 920.
INSTANTIATE_TEST_SUITE_P(Screens, UiRowWrapOnScreens,
                         ::testing::Values(WrapCase{"Wide16by9", {1920.0f, 1080.0f}, 1},
                                           WrapCase{"Small16by9", {1280.0f, 720.0f}, 1},
                                           WrapCase{"Tablet4by3", {1024.0f, 768.0f}, 2},
                                           WrapCase{"TallWindow", {500.0f, 900.0f}, 3}),
                         [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sr
