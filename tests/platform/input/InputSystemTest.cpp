#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiInputModule.h"

namespace sr {
namespace {

class InputSystemTest : public ::testing::Test {
protected:
    float Value(const char* action) const { return input.action(action)->value(); }
    bool Pressed(const char* action) const { return input.action(action)->IsPressed(); }
    bool PressedNow(const char* action) const { return input.action(action)->WasPressedThisFrame(); }

    ScriptedInputSource script;
    InputSystem input{script};
};

TEST_F(InputSystemTest, KeysDriveTheDrivingActions) {
    script.KeyDown(Key::W);
    script.KeyDown(Key::A);
    input.Sample();
    EXPECT_FLOAT_EQ(Value("Throttle"), 1.0f);
    EXPECT_FLOAT_EQ(Value("Brake"), 0.0f);
    EXPECT_FLOAT_EQ(Value("Steer"), -1.0f);
    EXPECT_TRUE(Pressed("SteerLeft"));
    EXPECT_FALSE(Pressed("SteerRight"));

    script.KeyDown(Key::D);  // both ways at once: no steering
    input.Sample();
    EXPECT_FLOAT_EQ(Value("Steer"), 0.0f);
    EXPECT_TRUE(Pressed("SteerLeft"));
    EXPECT_TRUE(Pressed("SteerRight"));

    script.KeyUp(Key::W);
    input.Sample();
    EXPECT_FLOAT_EQ(Value("Throttle"), 0.0f);
    EXPECT_TRUE(input.action("Throttle")->WasReleasedThisFrame());
}

TEST_F(InputSystemTest, PressesCountOnceAndHeldKeysStayDown) {
    script.KeyDown(Key::E);
    input.Sample();
    EXPECT_TRUE(PressedNow("GearUp"));
    EXPECT_TRUE(input.GetKeyDown(Key::E));
    input.Sample();  // still held
    EXPECT_FALSE(PressedNow("GearUp"));
    EXPECT_TRUE(Pressed("GearUp"));
    EXPECT_FALSE(input.GetKeyDown(Key::E));
    script.KeyUp(Key::E);
    script.KeyDown(Key::E, 1);  // released and pressed again a frame later
    input.Sample();
    EXPECT_TRUE(input.GetKeyUp(Key::E));
    input.Sample();
    EXPECT_TRUE(PressedNow("GearUp"));
}

TEST_F(InputSystemTest, GamepadTriggersSticksAndHotPlug) {
    int connected = 0;
    input.gamepadConnected.Subscribe([&](int) { ++connected; });
    script.GamepadAxis(7, GamepadAxis::RightTrigger, 0.8f);  // before it is connected: ignored
    input.Sample();
    EXPECT_FLOAT_EQ(Value("Throttle"), 0.0f);

    script.GamepadAdded(7);
    script.GamepadAxis(7, GamepadAxis::RightTrigger, 0.8f);
    script.GamepadAxis(7, GamepadAxis::LeftX, 0.1f);  // inside the dead zone
    input.Sample();
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(input.gamepadCount(), 1);
    EXPECT_NEAR(Value("Throttle"), (0.8f - 0.05f) / 0.95f, 1e-5f);
    EXPECT_FLOAT_EQ(Value("Steer"), 0.0f);

    script.GamepadAxis(7, GamepadAxis::LeftX, -1.0f);
    script.GamepadButton(7, GamepadButton::Start, true);
    input.Sample();
    EXPECT_FLOAT_EQ(Value("Steer"), -1.0f);
    EXPECT_FLOAT_EQ(Value("SteerLeft"), 1.0f);
    EXPECT_FLOAT_EQ(Value("SteerRight"), 0.0f);
    EXPECT_TRUE(PressedNow("Pause"));

    script.GamepadRemoved(7);  // unplugged mid-steer: its inputs go with it
    input.Sample();
    EXPECT_EQ(input.gamepadCount(), 0);
    EXPECT_FLOAT_EQ(Value("Steer"), 0.0f);
    EXPECT_TRUE(input.action("Pause")->WasReleasedThisFrame());
}

TEST_F(InputSystemTest, TouchesGoThroughTheirPhases) {
    script.Touch(3, InputEvent::Type::TouchDown, {100, 200});
    script.Touch(4, InputEvent::Type::TouchDown, {900, 200});
    input.Sample();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);

    script.Touch(3, InputEvent::Type::TouchMove, {130, 190});
    input.Sample();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(30, -10));
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Stationary);

    script.Touch(4, InputEvent::Type::TouchUp, {900, 200});
    input.Sample();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Ended);
    input.Sample();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 3);
}

TEST_F(InputSystemTest, MouseActsAsAFingerInThePhoneProfile) {
    input.settings.mouseAsTouch = true;
    script.MouseButton(MouseButton::Left, true, {50, 60});
    input.Sample();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, InputSystem::kMouseFingerId);
    script.MouseMove({80, 60});
    input.Sample();
    EXPECT_EQ(input.GetTouch(0).position, Vector2(80, 60));
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    script.MouseButton(MouseButton::Left, false, {80, 60});
    input.Sample();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);

    input.settings.mouseAsTouch = false;  // desktop: the mouse stays a mouse
    script.MouseButton(MouseButton::Left, true, {10, 10});
    input.Sample();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
}

TEST_F(InputSystemTest, AccelerationAndQuitComeFromTheSource) {
    EXPECT_EQ(input.acceleration(), Vector3(0.0f));  // no sensor: zero
    script.Acceleration({0.3f, -0.9f, 0.1f});
    input.Sample();
    EXPECT_EQ(input.acceleration(), Vector3(0.3f, -0.9f, 0.1f));

    Engine engine;
    engine.AddSystem(input);
    script.Quit();
    engine.RunFrames(5);
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(engine.time().frameCount(), 1);
}

TEST_F(InputSystemTest, FingerTapClicksAButtonThroughTheUi) {
    Engine engine;
    UiEventSystem events;
    UiInputModule module(input, events);
    engine.AddSystem(input);
    engine.AddSystem(module);
    input.SetScreenSize({960, 540});  // half the reference resolution: canvas units are half pixels
    int clicks = 0;
    engine.scenes().RegisterScene("Menu", [&clicks](Scene& scene) {
        GameObject& canvas = scene.CreateGameObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& button = scene.CreateGameObject("Resume", &canvas);
        button.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {400, 200});
        button.AddComponent<Image>();
        button.AddComponent<Button>().onClick.AddListener([&clicks] { ++clicks; });
    });
    engine.scenes().LoadScene("Menu");
    engine.RunFrames(1);
    script.Touch(0, InputEvent::Type::TouchDown, {480, 270});
    script.Touch(0, InputEvent::Type::TouchUp, {485, 272}, 1);
    script.Touch(1, InputEvent::Type::TouchDown, {50, 50}, 3);  // off the button
    script.Touch(1, InputEvent::Type::TouchUp, {50, 50}, 4);
    engine.RunFrames(6);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace sr
