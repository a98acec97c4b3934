/*
 * Boots an offscreen battle once per touch control mode and checks that the mode's controls are
 * visible, lie where they are touched and steer the car's input. The fixture writes the mode into
 * a save folder, starts the battle on it and runs until the countdown, then looks up the controls.
 * Mouse events from a scripted source stand in for a finger: they pass through the input system to
 * the controls, and the test reads the outcome from the input listener.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/OffscreenBattle.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/GlTestContext.h"
#include "platform/render/PixelImage.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VDK_UIController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/InputListener.h"
#include "vehicle/MobileInputControls.h"
#include "vehicle/OnScreenSteeringWheel.h"

namespace sr {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr float kShutterOpen = 3.0f;  ///< s: the shutter has opened, the countdown runs

struct ModeCase {
    const char* name;
    TouchControlMode mode;
    std::vector<std::string> shown;  ///< controls drawn in this mode
    std::vector<std::string> hidden;
    const char* steerControl;  ///< pressed to steer right; empty: not a button
};

/// A phone-profile battle played with the mouse as a finger.
class TouchControlsDrawn : public ::testing::TestWithParam<ModeCase> {
protected:
    // The order matters: the mode must be saved and the input system built before the battle is
    // created from them. A fatal failure here keeps the test body from running, so the body can
    // use the battle and the controls without checking them again.
    void SetUp() override {
        SR_REQUIRE_GL();
        VehicleSettings::ResetInstance();
        {
            // The player's control mode, as the settings menu stores it in the save the battle boots.
            PrefStore save(PrefStore::FileIn(saveDir.Path()));
            // The enclosing block destroys this store before the battle is given the same folder.
            save.SetInt("controls", static_cast<int>(GetParam().mode));  // stored as the mode's value
        }
        input = std::make_unique<InputSystem>(source);
        input->settings.mouseAsTouch = true;
        OffscreenBattle::Options options;
        options.track = "Midday Highway";
        options.width = kWidth;
        options.height = kHeight;
        options.samples = 1;
        options.makeContext = false;
        options.phoneProfile = true;
        options.input = input.get();
        options.saveDir = saveDir.Path();
        std::string error;
        battle = OffscreenBattle::Create(options, error);
        ASSERT_NE(battle, nullptr) << error;
        GameObject& listenerObject =
            battle->engine().scenes().persistentScene().CreateGameObject("InputListener");
        // The listener sits in the persistent scene, and its PC flag is cleared before the first
        // call to RunUntil, so the frames up to the countdown already run with touch input.
        listener = &listenerObject.AddComponent<InputListener>();
        listener->isPC = false;
        battle->RunUntil(kShutterOpen);
        controls = battle->scene().FindObjectOfType<MobileInputControls>();
        ASSERT_NE(controls, nullptr);
    }
    void TearDown() override {
        // The battle goes first, so nothing in it is still running when the settings instance is
        // reset for the next case.
        battle.reset();
        VehicleSettings::ResetInstance();
    }

    // Gives null when no child has this name. Inactive controls must be found as well: the test
    // looks up the hidden ones and then expects them to be inactive.
    GameObject* Control(const std::string& name) {
        Transform* t = controls->transform().Find(name);
        return t != nullptr ? &t->gameObject() : nullptr;
    }
    /// Mean brightness of the picture inside a screen rectangle (y up).
    static float Brightness(const PixelImage& image, const ScreenRect& r) {
        float sum = 0.0f;
        int n = 0;
        // Screen rectangles count y upwards and image rows count downwards, so the range is
        // flipped. With a height of 360, a rectangle at y 20 that is 100 high covers rows 240 to
        // 339.
        for (int y = static_cast<int>(kHeight - r.y - r.height); y < static_cast<int>(kHeight - r.y); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                // Pixels off the picture are left out of the mean, so a rectangle partly outside
                // is judged by the part that shows. One wholly outside gives 0 and fails the
                // brightness check.
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                const Vector4 c = image.At(x, y);
                sum += (c.x + c.y + c.z) / 3.0f;
                ++n;
            }
        }
        return n > 0 ? sum / static_cast<float>(n) : 0.0f;
    }
    // The button stays down after this returns, so what a held control does can be read next. Each
    // press needs its Release before another control is tried.
    void Press(const ScreenRect& r) {
        source.MouseButton(MouseButton::Left, true, r.center());
        battle->engine().RunFrames(2);
    }
    void Release(const ScreenRect& r) {
        source.MouseButton(MouseButton::Left, false, r.center());
        battle->engine().RunFrames(2);
    }

    // Members are destroyed in reverse order, so the battle goes before the input system it points
    // to, that before its event source, and the save folder last.
    test::TempFolder saveDir;
    ScriptedInputSource source;
    std::unique_ptr<InputSystem> input;
    std::unique_ptr<OffscreenBattle> battle;
    InputListener* listener = nullptr;
    MobileInputControls* controls = nullptr;
};

TEST_P(TouchControlsDrawn, TheModesControlsAreDrawnWhereTheyAreTouched) {
    const ModeCase& mode = GetParam();
    ASSERT_TRUE(controls->controlsEnabled);
    PixelImage image;
    // The picture is taken before any press, so the brightness is that of the controls at rest.
    battle->Capture(image);
    for (const std::string& name : mode.shown) {
        GameObject* object = Control(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->activeInHierarchy()) << name;
        // Each control's touch area is its picture: light over the dark road.
        ScreenRect area;
        // The area comes from whichever of the two components the control carries. It must be over
        // 40 pixels wide, a sixteenth of the 640 pixel picture.
        if (auto* c = object->GetComponent<VDK_UIController>()) area = c->touchRect;
        if (auto* w = object->GetComponent<OnScreenSteeringWheel>()) area = w->touchRect;
        EXPECT_GT(area.width, 40.0f) << name;
        EXPECT_GT(Brightness(image, area), 0.45f) << name;
    }
    for (const std::string& name : mode.hidden) {
        GameObject* object = Control(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_FALSE(object->activeInHierarchy()) << name;
    }

    // The mouse is a finger: on the gas it opens the throttle and lights the pedal.
    VDK_UIController& gas = *controls->gasButton;
    Press(gas.touchRect);
    EXPECT_FLOAT_EQ(listener->ThrottleUserInput, 1.0f);
    // The colour has to be read while the pedal is still held, before the release below.
    EXPECT_EQ(gas.GetComponent<Image>()->color,
              Vector4(gas.pressedColor.r, gas.pressedColor.g, gas.pressedColor.b, gas.pressedColor.a));
    Release(gas.touchRect);
    EXPECT_FLOAT_EQ(listener->ThrottleUserInput, 0.0f);

    if (*mode.steerControl != '\0') {
        // The lookup is dereferenced unchecked, so a steering button must also be in the mode's
        // shown list, where the loop above has asserted that it exists.
        VDK_UIController& right = *Control(mode.steerControl)->GetComponent<VDK_UIController>();
        Press(right.touchRect);
        EXPECT_FLOAT_EQ(listener->SteerUserInput, 1.0f);
        Release(right.touchRect);
    }
    if (mode.mode == TouchControlMode::SteeringWheel) {
        // A finger right of the wheel's centre turns right.
        ScreenRect rim = controls->steeringWheel->touchRect;
        // Moving the whole rectangle moves the centre that Press aims at. For a wheel 100 wide at
        // x 10 the press lands at 90 instead of 60, still inside the right edge at 110.
        rim.x += rim.width * 0.3f;
        Press(rim);
        EXPECT_GT(listener->SteerUserInput, 0.5f);
        Release(rim);
    }
}

// Each case sorts the same six controls into shown and hidden, so a new control belongs in one
// list of every case. Tilt is the mode that swaps the right brake for the left one.
INSTANTIATE_TEST_SUITE_P(Modes, TouchControlsDrawn,
                         ::testing::Values(ModeCase{"Buttons",
                                                    TouchControlMode::Buttons,
                                                    {"Gas", "BrakeRight", "Left", "Right"},
                                                    {"BrakeLeft", "SteeringWheel"},
                                                    "Right"},
                                           ModeCase{"Tilt",
                                                    TouchControlMode::Tilt,
                                                    {"Gas", "BrakeLeft"},
                                                    {"BrakeRight", "Left", "Right", "SteeringWheel"},
                                                    ""},
                                           ModeCase{"SteeringWheel",
                                                    TouchControlMode::SteeringWheel,
                                                    {"Gas", "BrakeRight", "SteeringWheel"},
                                                    {"BrakeLeft", "Left", "Right"},
                                                    ""}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             // This becomes part of the test's name, so a case name may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace sr
