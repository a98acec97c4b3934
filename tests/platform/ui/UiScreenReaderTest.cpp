/*
 * Checks what the screen reader reports about a UI: the texts a player can see, and the clickable
 * things with their labels, positions and state. The fixture builds one canvas, and each test
 * fills it with elements that should or should not be reported. The screen is half the reference
 * size, so a position reported in canvas units instead of pixels would fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScreenReader.h"

namespace sr {
namespace {

/// A canvas at the 1920x1080 reference resolution on a 960x540 screen: half a pixel per canvas unit.
class UiScreenReaderTest : public ::testing::Test {
protected:
    UiScreenReaderTest() {
        engine.scenes().RegisterScene("Ui", [](Scene&) {});
        engine.scenes().LoadScene("Ui");
        engine.RunFrames(1);
        canvas = &scene().CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
    }

    Scene& scene() { return engine.scenes().activeScene(); }

    GameObject& Element(GameObject& parent, const std::string& name, const Vector2& centre) {
        GameObject& o = scene().CreateGameObject(name, &parent);
        o.AddComponent<RectTransform>().Place({0, 0}, centre, {200, 100});
        return o;
    }
    // The centre counts from the parent's bottom-left corner, so the default is the middle of the
    // canvas only for a label placed directly on it.
    Text& Label(GameObject& parent, const std::string& text, const Vector2& centre = {960, 540}) {
        return Element(parent, "Label", centre).AddComponent<Text>(text);
    }
    std::vector<std::string> Texts() {
        return UiScreenReader::VisibleTexts(scene(), &engine.scenes().persistentScene(), screen);
    }
    std::vector<UiScreenReader::Clickable> Clickables() {
        return UiScreenReader::Clickables(scene(), &engine.scenes().persistentScene(), screen);
    }

    Engine engine;
    GameObject* canvas = nullptr;
    const Vector2 screen{960.0f, 540.0f};
};

TEST_F(UiScreenReaderTest, OnlyTextsThatShowAreRead) {
    // The break and the double space are each read as a single space.
    Label(*canvas, "SHOWN<br>ON TWO  LINES");
    Label(*canvas, "");                              // empty
    Label(*canvas, "CLEAR").color.w = 0.0f;          // transparent
    // Spans x 2300 to 2500, wholly past the canvas edge at 1920.
    Label(*canvas, "BEYOND THE EDGE", {2400, 540});  // off the canvas
    Label(*canvas, "DISABLED").SetEnabled(false);
    GameObject& hidden = Element(*canvas, "Hidden", {960, 540});
    Label(hidden, "UNDER AN INACTIVE PARENT");
    hidden.SetActive(false);
    GameObject& faded = Element(*canvas, "Faded", {960, 540});
    // The label's own colour stays opaque; the group's alpha is what hides it.
    faded.AddComponent<CanvasGroup>().alpha = 0.0f;
    Label(faded, "IN A FADED-OUT GROUP");
    GameObject& other = scene().CreateGameObject("OtherCanvas");
    other.AddComponent<Canvas>().SetEnabled(false);
    Label(other, "ON A DISABLED CANVAS");

    EXPECT_EQ(Texts(), (std::vector<std::string>{"SHOWN ON TWO LINES"}));
}

TEST_F(UiScreenReaderTest, ClickablesCarryTheirLabelsCentresAndState) {
    GameObject& play = Element(*canvas, "PlayButton", {400, 200});
    play.AddComponent<Image>();
    play.AddComponent<Button>();
    Label(play, "PLAY");
    Label(play, "1 LEFT");
    GameObject& locked = Element(*canvas, "Locked", {1500, 900});
    locked.AddComponent<Button>();
    // The group sits on the button's own object and still locks it.
    locked.AddComponent<CanvasGroup>().interactable = false;
    // Covers x -400 to -200. It stays in the list and is marked as off the screen instead of being
    // dropped.
    GameObject& away = Element(*canvas, "Away", {-300, 200});
    away.AddComponent<Button>();
    // A draggable strip holding a card with its own button: the strip is labelled by the card's
    // texts but not by the button's, which labels the button alone.
    GameObject& strip = Element(*canvas, "Strip", {960, 540});
    strip.AddComponent<Button>();
    Label(strip, "CARD");
    GameObject& race = Element(strip, "RaceButton", {960, 540});
    race.AddComponent<Button>();
    Label(race, "RACE");

    const std::vector<UiScreenReader::Clickable> found = Clickables();
    // Fatal, because the checks below index into the list. The entries follow the order of the
    // scene: play, locked, away, strip, race.
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[3].label, "CARD");
    EXPECT_EQ(found[4].label, "RACE");
    EXPECT_EQ(found[0].name, "PlayButton");
    // The texts below the button are joined with a space for the label, while `texts` keeps them
    // apart.
    EXPECT_EQ(found[0].label, "PLAY 1 LEFT");
    EXPECT_EQ(found[0].texts, (std::vector<std::string>{"PLAY", "1 LEFT"}));
    EXPECT_FLOAT_EQ(found[0].center.x, 200.0f);  // canvas units at half a pixel each
    EXPECT_FLOAT_EQ(found[0].center.y, 100.0f);
    // Other points to aim at, where something lies over the centre: a quarter in from the edges.
    EXPECT_EQ(found[0].aimPoints[0], found[0].center);
    // On screen the button is 100 by 50 pixels, so a quarter in from an edge is 25 or 12.5 from
    // the centre (200, 100).
    EXPECT_EQ(found[0].aimPoints[1], Vector2(175.0f, 100.0f));
    EXPECT_EQ(found[0].aimPoints[8], Vector2(225.0f, 112.5f));
    EXPECT_TRUE(found[0].interactable);
    EXPECT_TRUE(found[0].onScreen);
    // A button without texts has an empty label; its object name does not stand in for it.
    EXPECT_EQ(found[1].label, "");
    EXPECT_FALSE(found[1].interactable);
    EXPECT_FALSE(found[2].onScreen);
}

}  // namespace
}  // namespace sr
