/*
 * Works a small menu with scripted keys and checks where the focus goes, what gets pressed and who
 * receives back. The fixture lays out five buttons that log their clicks by name; a test sets or
 * moves the focus, runs frames so the input is processed, then reads the navigator or the log.
 * Scopes decide which elements the keys can reach: the menu is the base, and a panel pushed on top
 * holds the focus until it is popped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "ui/UiBuilder.h"
#include "ui/UiFocusNavigator.h"

namespace sr {
namespace {

/// A menu of buttons on a 1920x1080 screen, worked with the keys.
///
///   Back                     Settings
///   Play      Shop
///             Garage
class UiFocusNavigatorTest : public ::testing::Test {
protected:
    UiFocusNavigatorTest() {
        input.SetScreenSize({1920.0f, 1080.0f});
        engine.AddSystem(input);
        engine.scenes().RegisterScene("Menu", [this](Scene& scene) { Build(scene); });
        engine.scenes().LoadScene("Menu");
        engine.RunFrames(2);
    }

    // The buttons are added in an order that counts: Back comes first and is therefore what the
    // first key press focuses.
    void Build(Scene& scene) {
        UiBuilder ui(scene);
        root = &ui.MakeCanvas("Menu", 0).gameObject();
        auto add = [&](const char* name, const Vector2& at) {
            Button& b = ui.ThemedButton(name, *root, {0, 0}, at, {240, 96}, name, ButtonStyle::Secondary);
            b.onClick.AddListener([this, name] { clicks.push_back(name); });
            buttons.push_back(&b);
        };
        // Positions are measured from the bottom left corner, so the larger y of 950 is the top
        // row.
        add("Back", {200, 950});
        add("Settings", {1700, 950});
        add("Play", {200, 600});
        add("Shop", {600, 600});
        add("Garage", {600, 400});
        navigator = &UiFocusNavigator::Create(ui, &input);
        // The brackets keep this entry apart from a click on the button called Back, which goes
        // into the same log.
        navigator->SetBase(root, [this] { clicks.push_back("<back>"); });
    }

    // Finds hidden buttons as well, as the list is the test's own. Pointers are not removed from
    // it when a button is destroyed, so nothing may be looked up after a Destroy has taken effect.
    // An unknown name throws and fails the test.
    Button& Named(const std::string& name) {
        for (Button* b : buttons)
            if (b->gameObject().name() == name) return *b;
        throw std::runtime_error("no button " + name);
    }
    // Gives an empty string when nothing has the focus, so comparing with "" asks whether there is
    // a focus at all.
    std::string FocusedName() const {
        return navigator->focused() != nullptr ? navigator->focused()->gameObject().name() : "";
    }
    void Tap(Key key) {
        source.KeyDown(key);
        source.KeyUp(key, 1);
        engine.RunFrames(2);
    }

    ScriptedInputSource source;
    InputSystem input{source};
    Engine engine;
    GameObject* root = nullptr;
    std::vector<Button*> buttons;
    std::vector<std::string> clicks;
    UiFocusNavigator* navigator = nullptr;
};

struct MoveCase {
    const char* name;
    const char* from;
    Key key;
    const char* to;  ///< where the focus ends ("from" again when nothing lies that way)
};

class FocusMoves : public UiFocusNavigatorTest, public ::testing::WithParamInterface<MoveCase> {};

// The focus is set by hand first, so a case does not depend on the moves of another. The outline
// must show even where the focus stays put.
TEST_P(FocusMoves, ToTheNearestElementInThatDirection) {
    const MoveCase& c = GetParam();
    navigator->Focus(&Named(c.from));
    Tap(c.key);
    EXPECT_EQ(FocusedName(), c.to);
    EXPECT_TRUE(navigator->outlineShown());
}

// Being in line counts for more than plain distance. From Back, Settings is 1500 units away and
// Shop about 530 (400 across, 350 down), yet Right goes to Settings in the same row. Left of Play
// there is nothing, since no button has an x below 200.
INSTANTIATE_TEST_SUITE_P(
    Grid, FocusMoves,
    ::testing::Values(MoveCase{"RightAlongTheRow", "Play", Key::Right, "Shop"},
                      MoveCase{"DownPrefersTheElementInLine", "Shop", Key::Down, "Garage"},
                      MoveCase{"UpFromTheLowerRowReachesTheRowAbove", "Garage", Key::Up, "Shop"},
                      MoveCase{"UpFromPlayGoesToBack", "Play", Key::Up, "Back"},
                      MoveCase{"RightAcrossTheTopBar", "Back", Key::Right, "Settings"},
                      MoveCase{"NothingLeftOfTheEdgeStays", "Play", Key::Left, "Play"}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(UiFocusNavigatorTest, FirstKeyFocusesAndEnterPressesOnlyWhatCanBePressed) {
    EXPECT_EQ(navigator->focused(), nullptr);
    // With nothing focused, the key does not move on: it lands on Back, not on Play below it.
    Tap(Key::Down);
    EXPECT_EQ(FocusedName(), "Back");  // the first element of the menu
    Tap(Key::Return);
    Tap(Key::Right);
    UiBuilder::SetAvailable(Named("Settings"), false, "Coming soon");
    Tap(Key::Return);  // focused but not pressable: nothing happens
    EXPECT_EQ(FocusedName(), "Settings");
    Tap(Key::Escape);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Back", "<back>"}));
}

TEST_F(UiFocusNavigatorTest, AnOpenedPanelHoldsTheFocusAndEscClosesIt) {
    UiBuilder ui(engine.scenes().activeScene());
    GameObject& panel = ui.Panel("Panel", *root, {0.5f, 0.5f}, {400, 0}, {600, 600});
    Button& ok = ui.ThemedButton("Ok", panel, {0.5f, 0.5f}, {0, 100}, {240, 96}, "OK", ButtonStyle::Primary);
    Slider& slider = panel.scene()->CreateGameObject("Height", &panel).AddComponent<Slider>();
    // The slider lies 200 units below the button, so Down is the way from one to the other.
    slider.gameObject().AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, -100}, {400, 60});
    slider.minValue = 0.0f;
    slider.maxValue = 10.0f;
    slider.wholeNumbers = true;
    slider.SetValue(5.0f);
    bool closed = false;
    // The panel does not close by itself on Esc: this handler has to pop the scope and hide the
    // panel. It captures locals by reference, so it must not outlive the test.
    navigator->PushScope(panel, [&] {
        closed = true;
        navigator->PopScope(panel);
        panel.SetActive(false);
    });
    EXPECT_EQ(navigator->focused(), &ok);
    Tap(Key::Down);
    EXPECT_EQ(navigator->focused(), &slider);
    Tap(Key::Left);  // a slider's value moves, the focus stays
    EXPECT_EQ(slider.value(), 4.0f);
    Tap(Key::Down);  // nothing below inside the panel, the menu behind is out of reach
    EXPECT_EQ(navigator->focused(), &slider);
    Tap(Key::Escape);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(clicks.empty());  // the menu's own back was not called
    // Which menu element gets the focus is left open; it must be one outside the closed panel.
    Tap(Key::Down);
    EXPECT_NE(FocusedName(), "");
    EXPECT_NE(FocusedName(), "Ok");
}

TEST_F(UiFocusNavigatorTest, TheMouseHidesTheOutline) {
    Tap(Key::Down);
    EXPECT_TRUE(navigator->outlineShown());
    source.MouseMove({900, 500});
    engine.RunFrames(2);
    EXPECT_FALSE(navigator->outlineShown());
}

// Down twice goes to Back and then to Play below it.
TEST_F(UiFocusNavigatorTest, AButtonHiddenForAMomentGetsTheFocusBack) {
    Tap(Key::Down);
    Tap(Key::Down);
    ASSERT_EQ(FocusedName(), "Play");
    // Swapped for a stand-in while a video plays, then shown again: the focus returns to it.
    Named("Play").gameObject().SetActive(false);
    engine.RunFrames(2);
    EXPECT_EQ(navigator->focused(), nullptr);
    Named("Play").gameObject().SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(FocusedName(), "Play");

    // Unless another element took the focus meanwhile; and a destroyed one is forgotten.
    Named("Play").gameObject().SetActive(false);
    engine.RunFrames(1);
    Tap(Key::Right);
    const std::string moved = FocusedName();
    EXPECT_NE(moved, "");
    Named("Play").gameObject().SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(FocusedName(), moved);
    // The button is hidden for a frame first, so that it is the one the navigator might return to
    // when it is destroyed.
    navigator->Focus(&Named("Garage"));
    Named("Garage").gameObject().SetActive(false);
    engine.RunFrames(1);
    GameObject::Destroy(Named("Garage").gameObject());
    engine.RunFrames(2);
    EXPECT_EQ(navigator->focused(), nullptr);
}

}  // namespace
}  // namespace sr
