/*
 * Checks how a part of the top bar makes room for the title on screens of different shapes. Each
 * test registers a scene that builds the bar, sets the screen size on the input system, loads the
 * scene and runs two frames before it reads the outcome. In the first suite a part that would
 * cover the title is hidden. In the second the part has a minimum scale and a neighbour: both
 * shrink together, and the title is hidden when shrinking is not enough.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "ui/TopBarFit.h"
#include "ui/UiBuilder.h"

namespace sr {
namespace {

struct FitCase {
    const char* name;
    Vector2 screen;
    bool fits;
};

class TopBarFitOnScreens : public ::testing::TestWithParam<FitCase> {};

// A bar with the title "CHOOSE A TRACK" at its left and a part 350 wide whose right edge
// stands 862 from the bar's right: there is room for both on 16:9, not on 4:3.
TEST_P(TopBarFitOnScreens, HidesThePartWhereItWouldCoverTheTitle) {
    const FitCase& c = GetParam();
    ScriptedInputSource source;
    // Declared before the engine that is given a reference to it, so it is destroyed after the
    // engine. The screen size is set before the scene loads, so it already holds when the bar is
    // first laid out.
    InputSystem input{source};
    input.SetScreenSize(c.screen);
    Engine engine;
    engine.AddSystem(input);
    TopBarFit* fit = nullptr;
    // The builder captures the locals by reference and fills in the pointer when the scene is
    // loaded. It must not run after this function has returned.
    engine.scenes().RegisterScene("Bar", [&](Scene& scene) {
        UiBuilder ui(scene);
        GameObject& bar = ui.Stretched("Bar", ui.MakeCanvas("Menu", 0).gameObject());
        Text& title = ui.Label("Title", bar, {0.0f, 0.5f}, {222.0f, 0.0f}, {620.0f, 80.0f}, "CHOOSE A TRACK", 48.0f,
                               true, TextAlignment::MiddleLeft);
        // The pivot is on the right edge, so -862 places that edge. On a canvas 1920 wide the part
        // would start at 1920 - 862 - 350 = 708.
        GameObject& part = ui.Element("Part", bar, {1.0f, 0.5f}, {-862.0f, 0.0f}, {350.0f, 72.0f}, {1.0f, 0.5f});
        fit = &part.AddComponent<TopBarFit>();
        fit->title = &title;
        fit->group = &part.AddComponent<CanvasGroup>();
        fit->input = &input;
    });
    engine.scenes().LoadScene("Bar");
    engine.RunFrames(2);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->fits(), c.fits);
    // Both values matter: with an alpha of 0 alone, the part would be invisible and still catch
    // touches meant for what lies under it.
    EXPECT_EQ(fit->group->alpha, c.fits ? 1.0f : 0.0f);
    EXPECT_EQ(fit->group->blocksRaycasts, c.fits) << "a hidden part lets touches through";
}

INSTANTIATE_TEST_SUITE_P(Screens, TopBarFitOnScreens,
                         ::testing::Values(FitCase{"Wide16by9", {1920.0f, 1080.0f}, true},
                                           FitCase{"Small16by9", {1280.0f, 720.0f}, true},
                                           FitCase{"Tablet4by3", {1024.0f, 768.0f}, false}),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// The scale is only tested as full or reduced, so the table does not depend on the exact width of
// the text.
struct ShrinkCase {
    const char* name;
    Vector2 screen;
    bool fullSize;
    bool titleShown;
};

class TopBarShrinkOnScreens : public ::testing::TestWithParam<ShrinkCase> {};

// The wallets (a row 782 wide at the bar's right margin) with a settings button 184 wide 16 to
// their left, beside the title "CAR SHOP": full size on 16:9, smaller on a tall window, and on a
// very narrow one the title gives way so the wallets stay readable.
TEST_P(TopBarShrinkOnScreens, TheWalletsShrinkClearOfTheTitleOrTheTitleGivesWay) {
    const ShrinkCase& c = GetParam();
    ScriptedInputSource source;
    InputSystem input{source};
    input.SetScreenSize(c.screen);
    Engine engine;
    engine.AddSystem(input);
    TopBarFit* fit = nullptr;
    Text* title = nullptr;
    GameObject* wallets = nullptr;
    GameObject* settings = nullptr;
    engine.scenes().RegisterScene("Bar", [&](Scene& scene) {
        UiBuilder ui(scene);
        GameObject& bar = ui.Stretched("Bar", ui.MakeCanvas("Menu", 0).gameObject());
        title = &ui.Label("Title", bar, {0.0f, 0.5f}, {222.0f, 0.0f}, {620.0f, 80.0f}, "CAR SHOP", 48.0f, true,
                          TextAlignment::MiddleLeft);
        wallets = &ui.Element("Wallets", bar, {1.0f, 0.5f}, {-48.0f, 0.0f}, {782.0f, 72.0f}, {1.0f, 0.5f});
        // The wallets reach from -48 to -830, so a right edge at -846 leaves the gap of 16. At
        // full size the button's left edge is at -1030, and that is the edge that must stay clear
        // of the title.
        settings = &ui.Element("Settings", bar, {1.0f, 0.5f}, {-846.0f, 0.0f}, {184.0f, 80.0f}, {1.0f, 0.5f});
        fit = &wallets->AddComponent<TopBarFit>();
        fit->title = title;
        fit->input = &input;
        // Lets the part shrink to 70 percent. The first suite sets neither this nor a neighbour,
        // and there the part is hidden instead.
        fit->minScale = 0.7f;
        fit->neighbour = settings;
    });
    engine.scenes().LoadScene("Bar");
    engine.RunFrames(2);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(title->gameObject().activeSelf(), c.titleShown);
    if (c.fullSize) EXPECT_FLOAT_EQ(fit->scale(), 1.0f);
    else EXPECT_LT(fit->scale(), 1.0f);
    EXPECT_GE(fit->scale(), 0.7f);

    // Where the two stand on the canvas, scaled about their right edges.
    const Vector2 canvas = wallets->GetComponentInParent<Canvas>()->CanvasSize(c.screen);
    // Gives the x of an object's left or right edge in canvas units. The corner goes through
    // ToCanvas so that the scale is included, which the plain rectangle would not show.
    const auto edge = [&](const GameObject& object, bool right) {
        const UiPlacement p = UiLayout::Place(object, canvas);
        return p.ToCanvas(right ? p.rect.max : p.rect.min).x;
    };
    const float settingsLeft = edge(*settings, false);
    // The gap shrinks with the parts: at a scale of 0.7 the 16 units become 11.2. The button must
    // therefore move as well as shrink.
    EXPECT_NEAR(edge(*wallets, false) - 16.0f * fit->scale(), edge(*settings, true), 0.01f)
        << "the settings button keeps its gap to the wallets";
    // While the title shows, the button must stay kClearance beyond the end of its text. Once the
    // title is hidden, its space is free and the limit is 222, where the title began.
    const float clearOf = c.titleShown ? TopBarFit::TitleEnd(*title) + TopBarFit::kClearance : 222.0f;
    EXPECT_GE(settingsLeft, clearOf - 0.01f);
}

// The rows give the three outcomes in turn: full size beside the title, reduced beside the title,
// and reduced with the title hidden.
INSTANTIATE_TEST_SUITE_P(Screens, TopBarShrinkOnScreens,
                         ::testing::Values(ShrinkCase{"Wide16by9", {1920.0f, 1080.0f}, true, true},
                                           ShrinkCase{"TallWindow", {800.0f, 900.0f}, false, true},
                                           ShrinkCase{"NarrowWindow", {400.0f, 900.0f}, false, false}),
                         [](const ::testing::TestParamInfo<ShrinkCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sr
