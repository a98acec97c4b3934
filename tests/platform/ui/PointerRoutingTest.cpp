/*
 * Feeds hand-made pointer samples to UiEventSystem::Process and checks which button, slider or
 * toggle reacts. A sample is the pointer's state at one moment, not an event: a press or a release
 * is the change between one Process call and the next on the same event system, so the order of
 * calls within a test matters. Buttons push their names onto a shared list, which lets a test
 * compare who was clicked, how often and in which order.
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
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiEventSystem.h"

namespace sr {
namespace {

/// A 1920x1080 screen with a canvas at reference resolution, so screen pixels are canvas units.
class PointerRoutingTest : public ::testing::Test {
protected:
    PointerRoutingTest() {
        engine.scenes().RegisterScene("Ui", [](Scene&) {});
        engine.scenes().LoadScene("Ui");
        engine.RunFrames(1);
        // Made after the frame that follows LoadScene, so the canvas belongs to the scene that
        // Process is given later.
        canvas = &NewCanvas(0);
    }

    Scene& scene() { return engine.scenes().activeScene(); }

    GameObject& NewCanvas(int order) {
        GameObject& o = scene().CreateGameObject("Canvas");
        o.AddComponent<Canvas>().sortingOrder = order;
        return o;
    }

    /// A 200x100 button centred at `centre` whose clicks are recorded under `name`.
    Button& AddButton(GameObject& parent, const std::string& name, const Vector2& centre) {
        GameObject& o = scene().CreateGameObject(name, &parent);
        // Anchored to the parent's bottom-left corner, so `centre` is an offset from there: {500,
        // 500} covers x 400 to 600 and y 450 to 550.
        o.AddComponent<RectTransform>().Place({0, 0}, centre, {200, 100});
        o.AddComponent<Image>();
        Button& b = o.AddComponent<Button>();
        // The name is captured by copy because the parameter may refer to a temporary made from a
        // string literal.
        b.onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }

    void Pointer(const Vector2& at, bool down, int id = UiPointer::kMouseId) {
        const UiPointer p{id, at, down};
        events.Process(scene(), &engine.scenes().persistentScene(), screen,
                       std::span<const UiPointer>(&p, 1));
    }
    // The leading sample with the button up makes the next one a fresh press, whatever state the
    // step before left behind.
    void Click(const Vector2& at) {
        Pointer(at, false);
        Pointer(at, true);
        Pointer(at, false);
    }

    Engine engine;
    // Remembers the pressed pointers between Process calls, so one instance has to serve a whole
    // test.
    UiEventSystem events;
    GameObject* canvas = nullptr;
    // Not emptied between the steps of a test: an expectation lists the clicks since the test
    // began.
    std::vector<std::string> clicks;
    const Vector2 screen{1920.0f, 1080.0f};
};

TEST_F(PointerRoutingTest, ClickGoesToTheFrontMostButton) {
    AddButton(*canvas, "back", {500, 500});
    AddButton(*canvas, "front", {550, 500});  // drawn later: in front where they overlap
    // The buttons span x 400 to 600 and 450 to 650, so 520 lies on both and 420 on "back" alone.
    Click({520, 500});
    Click({420, 500});   // only the back one is there
    Click({1500, 900});  // nothing there
    EXPECT_EQ(clicks, (std::vector<std::string>{"front", "back"}));
}

TEST_F(PointerRoutingTest, ClickNeedsPressAndReleaseOverTheSameButton) {
    AddButton(*canvas, "a", {300, 300});
    AddButton(*canvas, "b", {900, 300});
    Pointer({300, 300}, true);
    Pointer({900, 300}, false);  // dragged off a and released over b
    EXPECT_TRUE(clicks.empty());
    Pointer({900, 300}, true);
    // A small move with the button held stays on b and must not cost it the click.
    Pointer({905, 302}, true);
    Pointer({905, 302}, false);
    EXPECT_EQ(clicks, (std::vector<std::string>{"b"}));
}

TEST_F(PointerRoutingTest, TextOnAButtonPassesTheClickToIt) {
    Button& button = AddButton(*canvas, "labelled", {700, 700});
    GameObject& label = scene().CreateGameObject("Label", &button.gameObject());
    label.AddComponent<RectTransform>().Stretch();
    // The label fills the button and takes raycasts itself, so the click has to pass from the
    // label up to its parent.
    label.AddComponent<Text>("OK").raycastTarget = true;
    Click({700, 700});
    EXPECT_EQ(clicks, (std::vector<std::string>{"labelled"}));
}

TEST_F(PointerRoutingTest, LockedButtonsAndCoveringPanelsSwallowClicks) {
    AddButton(*canvas, "below", {500, 500});
    Button& above = AddButton(*canvas, "above", {500, 500});
    above.interactable = false;
    Click({500, 500});
    EXPECT_TRUE(clicks.empty()) << "a locked button still covers the one below it";

    // An inactive object no longer covers anything, so the same click now reaches the button
    // below.
    above.gameObject().SetActive(false);
    Click({500, 500});
    EXPECT_EQ(clicks, (std::vector<std::string>{"below"}));

    // A full-screen panel (a pause screen) over the buttons catches the pointer.
    GameObject& panel = scene().CreateGameObject("Panel", canvas);
    panel.AddComponent<RectTransform>().Stretch();
    panel.AddComponent<Image>(Vector4(0, 0, 0, 0.5f));
    Click({500, 500});
    // Still the one click from before: the panel has no button, yet it keeps the pointer from
    // "below".
    EXPECT_EQ(clicks.size(), 1u);
    // Click ends with the button up, so being over the UI does not depend on a press.
    EXPECT_TRUE(events.IsPointerOverUi(UiPointer::kMouseId));
}

TEST_F(PointerRoutingTest, CanvasGroupsLockOrLetThrough) {
    AddButton(*canvas, "below", {500, 500});
    GameObject& overlay = scene().CreateGameObject("Overlay", canvas);
    overlay.AddComponent<RectTransform>().Stretch();
    CanvasGroup& group = overlay.AddComponent<CanvasGroup>();
    // A child of the overlay, which comes after "below" in the canvas, so this button is in front.
    AddButton(overlay, "grouped", {500, 500});

    Click({500, 500});
    EXPECT_EQ(clicks, (std::vector<std::string>{"grouped"}));

    group.interactable = false;  // locked, but still in the way
    Click({500, 500});
    EXPECT_EQ(clicks.size(), 1u);

    // The group is still not interactable here; it is this flag that decides whether the pointer
    // is stopped.
    group.blocksRaycasts = false;  // hidden the way the top bar hides its stats: touches pass through
    group.alpha = 0.0f;
    Click({500, 500});
    EXPECT_EQ(clicks, (std::vector<std::string>{"grouped", "below"}));
}

TEST_F(PointerRoutingTest, HigherSortingOrderCanvasIsInFront) {
    GameObject& popup = NewCanvas(10);
    AddButton(popup, "popup", {500, 500});
    AddButton(*canvas, "base", {500, 500});  // later in the scene, but on the lower canvas
    Click({500, 500});
    EXPECT_EQ(clicks, (std::vector<std::string>{"popup"}));
}

TEST_F(PointerRoutingTest, TouchesRouteIndependently) {
    AddButton(*canvas, "left", {300, 300});
    AddButton(*canvas, "right", {1500, 300});
    // The ids 0 and 1 tell the fingers apart, and a press is matched with the release of the same
    // id.
    UiPointer fingers[2] = {{0, {300, 300}, true}, {1, {1500, 300}, true}};
    events.Process(scene(), nullptr, screen, fingers);
    fingers[1].down = false;  // the right finger lifts, the left stays down
    events.Process(scene(), nullptr, screen, fingers);
    EXPECT_EQ(clicks, (std::vector<std::string>{"right"}));
    // The left finger vanishes (a cancelled touch): no click.
    events.Process(scene(), nullptr, screen, std::span<const UiPointer>());
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(PointerRoutingTest, SliderFollowsPressAndDrag) {
    GameObject& o = scene().CreateGameObject("Volume", canvas);
    o.AddComponent<RectTransform>().Place({0, 0}, {600, 400}, {400, 40});  // x from 400 to 800
    Slider& slider = o.AddComponent<Slider>();
    slider.minValue = 0.0f;
    slider.maxValue = 100.0f;
    slider.wholeNumbers = true;
    std::vector<float> values;
    slider.onValueChanged.AddListener([&](float v) { values.push_back(v); });

    // (500 - 400) / 400 is a quarter of the track, which is 25 in the range 0 to 100.
    Pointer({500, 400}, true);
    EXPECT_FLOAT_EQ(slider.value(), 25.0f);
    // (701 - 400) / 400 gives 75.25, rounded to 75 by wholeNumbers. The track ends at y 420, but
    // the press began on it, so the slider keeps following.
    Pointer({701, 430}, true);  // dragging, even a little off the track
    EXPECT_FLOAT_EQ(slider.value(), 75.0f);
    Pointer({2000, 430}, true);  // past the end: clamped
    Pointer({2000, 430}, false);
    EXPECT_FLOAT_EQ(slider.value(), 100.0f);
    // Three values for four samples: the release at an unchanged position announces nothing.
    EXPECT_EQ(values, (std::vector<float>{25.0f, 75.0f, 100.0f}));
    slider.SetValueWithoutNotify(10.0f);
    EXPECT_EQ(values.size(), 3u);
}

TEST_F(PointerRoutingTest, TogglesInAGroupSwitchEachOtherOff) {
    ToggleGroup& group = canvas->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        GameObject& o = scene().CreateGameObject("Axle" + std::to_string(i), canvas);
        // Centres at x 200, 500 and 800 with a width of 200 leave gaps, so a click at 500 can hit
        // toggle 1 alone.
        o.AddComponent<RectTransform>().Place({0, 0}, {200.0f + 300.0f * i, 200}, {200, 100});
        o.AddComponent<Image>();
        Toggle& t = o.AddComponent<Toggle>();
        t.SetGroup(&group);
        t.onValueChanged.AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(&t);
    }
    // Set without notifying, so `changes` holds what the clicks cause and nothing from the
    // preparation.
    toggles[0]->SetIsOnWithoutNotify(true);
    Click({500, 200});
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    // The order is part of the check: the old toggle reports off before the new one reports on.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
    Click({500, 200});  // the only one on stays on in a strict group
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_EQ(group.ActiveToggle(), toggles[1]);
}

}  // namespace
}  // namespace sr
