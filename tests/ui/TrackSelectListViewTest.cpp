#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/TrackSelectListView.h"
#include "platform/ui/Button.h"
#include "ui/UiBuilder.h"
#include "ui/UiFocusNavigator.h"

namespace sr {
namespace {

/// A strip of `width` canvas units on a 1920x1080 screen (the canvas's own size),
/// dragged with a finger.
class TrackStrip : public ::testing::Test {
protected:
    void Open(float width) {
        Log::SetConsoleEnabled(false);
        input.SetScreenSize({1920.0f, 1080.0f});
        engine.AddSystem(input);
        engine.scenes().RegisterScene("Tracks", [this, width](Scene& scene) {
            UiBuilder ui(scene);
            GameObject& root = ui.MakeCanvas("Menu", 0).gameObject();
            GameObject& strip = ui.Element("Strip", root, {0.0f, 0.0f}, {50.0f, 48.0f}, {width, 300.0f}, {0.0f, 0.0f});
            view = &strip.AddComponent<TrackSelectListView>();
            view->input = &input;
            // A button at each end of the strip.
            first = &ui.ThemedButton("First", strip, {0.0f, 0.0f}, {24.0f, 24.0f}, {240.0f, 96.0f}, "FIRST",
                                     ButtonStyle::Secondary);
            last = &ui.ThemedButton("Last", strip, {1.0f, 0.0f}, {-24.0f, 24.0f}, {240.0f, 96.0f}, "LAST",
                                    ButtonStyle::Secondary, {1.0f, 0.0f});
            navigator = &UiFocusNavigator::Create(ui, &input);
            navigator->SetBase(&root, [] {});
            view->navigator = navigator;
        });
        engine.scenes().LoadScene("Tracks");
        engine.RunFrames(2);
    }
    ~TrackStrip() override { Log::SetConsoleEnabled(true); }

    /// A finger down at `from`, moved `step` pixels sideways each frame for `frames` frames, lifted.
    void Swipe(float from, float step, int frames) {
        Vector2 at(from, 500.0f);
        source.Touch(0, InputEvent::Type::TouchDown, at);
        engine.RunFrames(1);
        for (int i = 0; i < frames; ++i) {
            at.x += step;
            source.Touch(0, InputEvent::Type::TouchMove, at);
            engine.RunFrames(1);
        }
        source.Touch(0, InputEvent::Type::TouchUp, at);
        engine.RunFrames(2);
    }

    ScriptedInputSource source;
    InputSystem input{source};
    Engine engine;
    TrackSelectListView* view = nullptr;
    Button* first = nullptr;
    Button* last = nullptr;
    UiFocusNavigator* navigator = nullptr;
};

TEST_F(TrackStrip, ASwipeRunsTheStripUpToItsEndAndStopsWithTheFinger) {
    Open(3000.0f);
    EXPECT_EQ(view->endPoint, 1920 - 3000 - 50) << "its last card as far from the right edge as its first from the left";
    EXPECT_FLOAT_EQ(view->position(), 50.0f);

    // Each frame adds the finger's movement to the strip's speed: 10 frames of 20 px run
    // 0.12 units a frame per pixel, 1 + 2 + ... + 10 times 2.4 units.
    Swipe(1500.0f, -20.0f, 10);
    EXPECT_NEAR(view->position(), 50.0f - 2.4f * 55.0f, 0.01f);
    const float lifted = view->position();
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(view->position(), lifted) << "the strip stops when the finger lifts";

    Swipe(1500.0f, -40.0f, 40);  // far past the end: it stops there
    EXPECT_FLOAT_EQ(view->position(), static_cast<float>(view->endPoint));
}

TEST_F(TrackStrip, AtAnEdgeADragBackMovesItAtOnceAndEveryDragStartsFromRest) {
    Open(3000.0f);
    Swipe(500.0f, 40.0f, 20);  // pushed against the start edge for a long run
    EXPECT_FLOAT_EQ(view->position(), 50.0f);
    // Back the other way: the first frame's movement already shows, with no outward run to undo.
    Swipe(1500.0f, -20.0f, 1);
    EXPECT_NEAR(view->position(), 50.0f - 2.4f, 0.01f);
    // A new drag starts from rest, not from the last one's speed.
    Swipe(1500.0f, -20.0f, 1);
    EXPECT_NEAR(view->position(), 50.0f - 4.8f, 0.01f);
}

TEST_F(TrackStrip, TheFocusedCardSlidesIntoViewAndTheWheelScrolls) {
    Open(3000.0f);
    navigator->Focus(last);  // beyond the right edge
    engine.RunFrames(60);
    // Its right edge (the strip's own, less 24) stops the focus margin short of the screen's.
    EXPECT_NEAR(view->position() + 3000.0f - 24.0f, 1920.0f - TrackSelectListView::kFocusMargin, 0.5f);
    navigator->Focus(first);
    engine.RunFrames(60);
    EXPECT_FLOAT_EQ(view->position(), 50.0f) << "back at the start, no further";

    source.MouseMove({960.0f, 200.0f});  // over the strip (pointer and canvas share their axes)
    InputEvent wheel;
    wheel.type = InputEvent::Type::MouseWheel;
    wheel.value = -1.0f;
    source.Push(wheel);
    engine.RunFrames(2);
    EXPECT_FLOAT_EQ(view->position(), 50.0f - TrackSelectListView::kWheelStep);
}

TEST_F(TrackStrip, AStripThatFitsStandsCentredAndIsNotDragged) {
    Open(1200.0f);
    EXPECT_FALSE(view->scrolls());
    EXPECT_FLOAT_EQ(view->position(), 360.0f);
    Swipe(1500.0f, -40.0f, 10);
    EXPECT_FLOAT_EQ(view->position(), 360.0f);
}

}  // namespace
}  // namespace sr
