/*
 * Checks that the shop's stepper keeps clear of the buttons and the message line at the right,
 * whatever the screen. A case builds the row, runs two frames so the component can choose one of
 * its placements, then turns the transforms into rectangles in common canvas units and tests them
 * for overlap. The conversion is needed because the stepper hangs on the left edge and the others
 * on the right.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiBuilder.h"
#include "ui/UiStepperRowFit.h"

namespace sr {
namespace {

using Placement = UiStepperRowFit::Placement;

struct StepperCase {
    const char* name;
    Vector2 screen;
    Placement placement;
};

/// A rectangle in canvas units from the bottom left: x0, y0, x1, y1.
struct Box {
    // Meets compares strictly, so boxes that share just an edge do not meet.
    float x0, y0, x1, y1;
    bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Takes off the pivot's share of the size to get from the anchored point to the corner. The
// stepper at 552 with pivot 0 covers 552 to 984. Right for elements anchored at the bottom left
// only.
Box LeftAnchored(const RectTransform& r) {
    const float x = r.anchoredPosition.x - r.pivot.x * r.sizeDelta.x;
    const float y = r.anchoredPosition.y - r.pivot.y * r.sizeDelta.y;
    return {x, y, x + r.sizeDelta.x, y + r.sizeDelta.y};
}

// The same for an anchor at the bottom right, where positions are negative. On a canvas 1920 wide
// the buy face covers 1452 to 1872 and the test drive 1156 to 1436.
Box RightAnchored(const RectTransform& r, float canvasWidth) {
    const float x = canvasWidth + r.anchoredPosition.x - r.pivot.x * r.sizeDelta.x;
    const float y = r.anchoredPosition.y - r.pivot.y * r.sizeDelta.y;
    return {x, y, x + r.sizeDelta.x, y + r.sizeDelta.y};
}

class UiStepperRowFitOnScreens : public ::testing::TestWithParam<StepperCase> {};

// The shop's bottom row: the stepper (432 wide) prefers 552 from the left; at the right, 48 from the
// edge, the 420-wide buy face and, 16 further left, the 280-wide test drive (hidden here: its room
// counts all the same); the message line over the faces.
TEST_P(UiStepperRowFitOnScreens, TheStepperNeverMeetsTheFacesOrTheMessage) {
    const StepperCase& c = GetParam();
    ScriptedInputSource source;
    InputSystem input{source};
    input.SetScreenSize(c.screen);
    Engine engine;
    engine.AddSystem(input);
    UiStepperRowFit* fit = nullptr;
    RectTransform* buy = nullptr;
    RectTransform* testDrive = nullptr;
    engine.scenes().RegisterScene("Shop", [&](Scene& scene) {
        UiBuilder ui(scene);
        GameObject& menu = ui.Stretched("Menu", ui.MakeCanvas("Menu", 0).gameObject());
        fit = &menu.AddComponent<UiStepperRowFit>();
        fit->stepper = ui.Element("Stepper", menu, {0.0f, 0.0f}, {552.0f, 48.0f}, {432.0f, 120.0f}, {0.0f, 0.0f})
                           .GetComponent<RectTransform>();
        buy = ui.Element("Buy", menu, {1.0f, 0.0f}, {-48.0f, 48.0f}, {420.0f, 128.0f}, {1.0f, 0.0f})
                  .GetComponent<RectTransform>();
        // The offset of 484 is the edge of 48, the buy face's 420 and the gap of 16.
        GameObject& drive = ui.Element("TestDrive", menu, {1.0f, 0.0f}, {-484.0f, 48.0f}, {280.0f, 128.0f}, {1.0f, 0.0f});
        drive.SetActive(false);
        testDrive = drive.GetComponent<RectTransform>();
        fit->rightButtons = {buy, testDrive};
        fit->message = ui.Label("Message", menu, {1.0f, 0.0f}, {-48.0f, 212.0f}, {720.0f, 44.0f}, "", 30.0f, true,
                                TextAlignment::MiddleRight)
                           .gameObject()
                           .GetComponent<RectTransform>();
        fit->input = &input;
        fit->preferredX = 552.0f;
        fit->margin = 48.0f;
        fit->gap = 16.0f;
    });
    engine.scenes().LoadScene("Shop");
    engine.RunFrames(2);
    // The pointer is set inside the scene's build function, so the test stops here if that never
    // ran.
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->placement(), c.placement);

    const float canvasWidth = fit->gameObject().GetComponentInParent<Canvas>()->CanvasSize(c.screen).x;
    const Box stepper = LeftAnchored(*fit->stepper);
    EXPECT_GE(stepper.x0, 48.0f);
    EXPECT_GE(stepper.y0, 48.0f);
    EXPECT_FALSE(stepper.Meets(RightAnchored(*buy, canvasWidth))) << "the buy face";
    EXPECT_FALSE(stepper.Meets(RightAnchored(*testDrive, canvasWidth))) << "the test drive";
    // Read after the frames, since the line starts 720 wide and may have been narrowed; down to
    // 400 is accepted.
    const Box message = RightAnchored(*fit->message, canvasWidth);
    EXPECT_FALSE(stepper.Meets(message)) << "the message line";
    EXPECT_GE(message.x1 - message.x0, 400.0f) << "room left for a message";
}

// The test drive starts 764 from the right edge. Beside it, the stepper needs a canvas of at least
// 984 + 764 = 1748 at its preferred place and 480 + 764 = 1244 at the margin; on narrower ones it
// has to go above the faces.
INSTANTIATE_TEST_SUITE_P(Screens, UiStepperRowFitOnScreens,
                         ::testing::Values(StepperCase{"Wide16by9", {1920.0f, 1080.0f}, Placement::Preferred},
                                           StepperCase{"Small16by9", {1280.0f, 720.0f}, Placement::Preferred},
                                           StepperCase{"Tablet4by3", {1024.0f, 768.0f}, Placement::AtMargin},
                                           StepperCase{"Narrow640", {640.0f, 800.0f}, Placement::AtMargin},
                                           StepperCase{"Phone480", {480.0f, 800.0f}, Placement::Lifted},
                                           StepperCase{"Phone360", {360.0f, 800.0f}, Placement::Lifted}),
                         [](const ::testing::TestParamInfo<StepperCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sr
