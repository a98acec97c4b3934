/*
 * Follows driver input from its sources to the listener that holds it. Keys and pads pass through
 * the input system and an action source into KeyboardGamepadInput, while touches and tilt are
 * handed straight to MobileInputControls; both end up in the InputListener fields that the tests
 * read. Further tests cover menu shortcuts and the mapping of remote records onto settings.
 * Because the listener instance and VehicleSettings are global, the tests that use them unload
 * their scenes and restore the settings on the way out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "config/HandlingConfig.h"
#include "config/InputSettingsConfig.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/input/Touch.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/VDK_UIController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/ButtonAdapterListener.h"
#include "vehicle/CustomListener.h"
#include "vehicle/HandlingModeSettings.h"
#include "vehicle/InputActionDriverSource.h"
#include "vehicle/InputListener.h"
#include "vehicle/InputSettingsManager.h"
#include "vehicle/KeyboardGamepadInput.h"
#include "vehicle/MobileInputControls.h"
#include "vehicle/OnScreenSteeringWheel.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

/// Keeps the global vehicle settings as they were.
struct SettingsGuard {
    // Declare the guard before the engine: locals are destroyed in reverse order, so the settings
    // are restored after everything that may still use them is gone.
    VehicleSettings saved = VehicleSettings::Instance();
    ~SettingsGuard() { VehicleSettings::Instance() = saved; }
};

TEST(InputListenerInstance, TheFirstListenerIsTheOneAndSurvivesSceneLoads) {
    SettingsGuard guard;
    Engine engine;
    // An empty scene is enough, since it exists just to make the engine leave the first one.
    engine.scenes().RegisterScene("Next", [](Scene&) {});
    GameObject& first = engine.scenes().activeScene().CreateGameObject("Listener");
    InputListener& listener = first.AddComponent<InputListener>();
    GameObject& second = engine.scenes().activeScene().CreateGameObject("Another");
    second.AddComponent<InputListener>();
    EXPECT_EQ(InputListener::Instance(), &listener);
    // The second listener takes its whole game object down with it, so nothing else should live on
    // a listener's object that must survive a duplicate.
    EXPECT_TRUE(second.isDestroyed());
    engine.scenes().LoadScene("Next");
    engine.RunFrames(2);
    EXPECT_EQ(InputListener::Instance(), &listener);
    EXPECT_FALSE(first.isDestroyed());
    // An ordinary load keeps the listener, but unloading everything removes it and clears the
    // instance. Without that, the next test's listener would be the duplicate.
    engine.scenes().UnloadAll();
    EXPECT_EQ(InputListener::Instance(), nullptr);
}

TEST(InputListenerInstance, TheDesktopProfileDrivesWithKeysAndThePhoneWithTouch) {
    for (bool pc : {true, false}) {
        SettingsGuard guard;
        Engine engine;
        GameObject& object = engine.scenes().activeScene().CreateGameObject("Listener");
        // The object stays inactive until isPC is set, so that activation already sees the chosen
        // profile.
        object.SetActive(false);
        InputListener& listener = object.AddComponent<InputListener>();
        KeyboardGamepadInput& keys = object.AddComponent<KeyboardGamepadInput>();
        listener.isPC = pc;
        object.SetActive(true);
        engine.RunFrames(1);
        EXPECT_EQ(keys.enabled(), pc);
        // Controller type 1 stands for keys and pad, 0 for touch.
        EXPECT_EQ(VehicleSettings::Instance().controllerType, pc ? 1 : 0);
        // The instance has to be free again before the second pass creates its own listener.
        engine.scenes().UnloadAll();
    }
}

TEST(KeyboardGamepad, KeysAndPadFeedTheListenerAndGearsCountOnThePress) {
    SettingsGuard guard;
    Engine engine;
    ScriptedInputSource scripted;
    InputSystem input(scripted);
    engine.AddSystem(input);
    GameObject& object = engine.scenes().activeScene().CreateGameObject("Listener");
    InputListener& listener = object.AddComponent<InputListener>();
    // The component holds a plain pointer to this local, so the scene is unloaded at the end of
    // the test while the source still exists.
    InputActionDriverSource source(input);
    KeyboardGamepadInput& keys = object.AddComponent<KeyboardGamepadInput>();
    keys.source = &source;
    int ups = 0;
    int downs = 0;
    listener.OnGearUpCallback.Subscribe([&] { ++ups; });
    listener.OnGearDownCallback.Subscribe([&] { ++downs; });

    scripted.KeyDown(Key::W);
    scripted.KeyDown(Key::A);
    scripted.KeyDown(Key::Space);
    scripted.KeyDown(Key::E);
    // Axes are levels and stay at their value while a key is held; a gear change is an edge and
    // must fire once in these three frames.
    engine.RunFrames(3);
    EXPECT_FLOAT_EQ(listener.ThrottleUserInput, 1.0f);
    EXPECT_FLOAT_EQ(listener.SteerUserInput, -1.0f);
    EXPECT_FLOAT_EQ(listener.HandbrakeUserInput, 1.0f);
    EXPECT_EQ(ups, 1) << "held for three frames, one gear";

    scripted.KeyUp(Key::W);
    scripted.KeyUp(Key::A);
    scripted.KeyUp(Key::Space);
    // E is still held here, so this press also shows that one gear key does not block the other.
    scripted.KeyDown(Key::Q);
    // The pad has to be announced before its axis events. Its id is 3, so the reading cannot
    // depend on the first pad being number 0.
    scripted.GamepadAdded(3);
    scripted.GamepadAxis(3, GamepadAxis::LeftTrigger, 0.6f);
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(listener.ThrottleUserInput, 0.0f);
    EXPECT_FLOAT_EQ(listener.HandbrakeUserInput, 0.0f);
    // The listener must pass on exactly what the input system reports, whatever that makes of the
    // raw 0.6. The next check rules out that both are simply zero.
    EXPECT_NEAR(listener.BrakeUserInput, input.GetGamepadAxis(GamepadAxis::LeftTrigger), 1e-6f);
    EXPECT_GT(listener.BrakeUserInput, 0.5f);
    EXPECT_EQ(downs, 1);
    engine.scenes().UnloadAll();
    // The input system is declared after the engine and dies first, so it has to be taken out
    // before the test returns.
    engine.RemoveSystem(input);
}

/// The on-screen controls of one scene: gas and the two brakes at the bottom
/// corners, left and right arrows, a steering wheel, and the gear groups.
struct TouchControlsFixture {
    // First member, so it is destroyed last, after the destructor has unloaded the scene and the
    // engine is gone.
    SettingsGuard guard;
    Engine engine;
    InputListener* listener = nullptr;
    MobileInputControls* controls = nullptr;

    VDK_UIController& Control(const char* name, const ScreenRect& rect) {
        GameObject& object = engine.scenes().activeScene().CreateGameObject(name);
        VDK_UIController& control = object.AddComponent<VDK_UIController>();
        control.touchRect = rect;
        // Red is set apart from the resting colour so that a press can be read from displayColor.
        control.pressedColor = Color{1, 0, 0, 1};
        return control;
    }
    GameObject& Group(const char* name) { return engine.scenes().activeScene().CreateGameObject(name); }

    explicit TouchControlsFixture(int mode, bool manual, bool pc = false) {
        VehicleSettings& settings = VehicleSettings::Instance();
        // Mode 0 steers by tilt and mode 2 by the on-screen wheel. Mode 1 sets neither flag, which
        // selects the arrows.
        settings.useAccelerometerForSteering = mode == 0;
        settings.useSteeringWheelForSteering = mode == 2;
        settings.useAutomaticGear = !manual;
        settings.controllerType = pc ? 1 : 0;
        settings.steeringSensitivity = 1.0f;
        settings.gyroSensitivity = 3.15f;
        listener = &engine.scenes().activeScene().CreateGameObject("Listener").AddComponent<InputListener>();
        listener->isPC = pc;
        GameObject& root = engine.scenes().activeScene().CreateGameObject("Controls");
        // The root is inactive while the pointers are filled in, so the controls do not start up
        // with half of them null.
        root.SetActive(false);
        controls = &root.AddComponent<MobileInputControls>();
        controls->isPC = pc;
        controls->gasButton = &Control("Gas", {1100, 0, 180, 200});
        // This area overlaps the left arrow below. That works because the two are not shown in the
        // same mode: a finger at (50, 100) brakes in tilt mode and steers left in arrow mode.
        controls->brakeButtonLeft = &Control("BrakeLeft", {0, 0, 180, 200});
        controls->brakeButtonRight = &Control("BrakeRight", {900, 0, 180, 200});
        controls->leftButton = &Control("Left", {0, 0, 150, 200});
        controls->rightButton = &Control("Right", {200, 0, 150, 200});
        GameObject& wheelObject = Group("Wheel");
        controls->steeringWheel = &wheelObject.AddComponent<OnScreenSteeringWheel>();
        controls->steeringWheel->touchRect = {40, 20, 320, 320};  // centre x = 200
        controls->handbrakeButtonLeft = &Group("HandbrakeLeft");
        controls->handbrakeButtonRight = &Group("HandbrakeRight");
        controls->gearButtonsDiagonal = &Group("GearsDiagonal");
        controls->gearButtonsVertical = &Group("GearsVertical");
        root.SetActive(true);
        engine.RunFrames(1);  // Start lays the controls out
    }
    ~TouchControlsFixture() { engine.scenes().UnloadAll(); }

    // Feeds one sample directly, without running a frame. Each call replaces the whole set of
    // fingers, so leaving a point out lifts that finger. The screen width is 1200.
    void Fingers(std::vector<Vector2> points, const Vector3& acceleration = Vector3(0.0f)) {
        std::vector<Touch> touches;
        for (std::size_t i = 0; i < points.size(); ++i) touches.push_back({static_cast<int>(i), points[i], {0, 0}, TouchPhase::Stationary});
        controls->SampleTouches(touches, acceleration, 1200.0f);
    }
    // Reads the object's own active flag, not that of its parents.
    bool Shown(const Component* c) const { return c->gameObject().activeSelf(); }
};

TEST(TouchControlsLayout, EachModeShowsItsControlsAndTheGearButtonsOnlyForManual) {
    // One row per steering mode and gearbox. Tilt leaves the left side free, so the brake sits
    // there and manual gears are vertical; arrows and wheel occupy the left, which moves the brake
    // to the right and makes the gears diagonal.
    struct Case {
        int mode;
        bool manual;
        bool wheel, arrows, diagonalGears, verticalGears;
        bool brakeLeft;
    };
    const Case cases[] = {
        {0, false, false, false, false, false, true}, {0, true, false, false, false, true, true},
        {1, false, false, true, false, false, false}, {1, true, false, true, true, false, false},
        {2, false, true, false, false, false, false}, {2, true, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        // The layout happens at start, so each row needs a fixture of its own.
        TouchControlsFixture f(c.mode, c.manual);
        MobileInputControls& m = *f.controls;
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.manual ? " manual" : " automatic"));
        EXPECT_TRUE(m.controlsEnabled);
        EXPECT_TRUE(f.Shown(m.gasButton));
        EXPECT_EQ(f.Shown(m.steeringWheel), c.wheel);
        EXPECT_EQ(f.Shown(m.leftButton), c.arrows);
        EXPECT_EQ(f.Shown(m.rightButton), c.arrows);
        EXPECT_EQ(m.gearButtonsDiagonal->activeSelf(), c.diagonalGears);
        EXPECT_EQ(m.gearButtonsVertical->activeSelf(), c.verticalGears);
        EXPECT_EQ(m.activeBrake, c.brakeLeft ? m.brakeButtonLeft : m.brakeButtonRight);
        EXPECT_TRUE(f.Shown(m.activeBrake));
        // The other brake must be hidden, or two areas would brake at once and the left one would
        // cover the arrows.
        EXPECT_FALSE(f.Shown(c.brakeLeft ? m.brakeButtonRight : m.brakeButtonLeft));
        // The handbrake stays hidden in all six cases.
        EXPECT_FALSE(m.handbrakeButtonLeft->activeSelf());
        EXPECT_EQ(m.gasButton->unpressedColor, m.exteriorColor);
    }
}

TEST(TouchControlsLayout, OnADesktopNothingIsShown) {
    // The settings ask for arrows and manual gears, which would show both on a phone; the desktop
    // flag overrides them.
    TouchControlsFixture f(1, true, true);
    EXPECT_FALSE(f.controls->controlsEnabled);
    EXPECT_FALSE(f.Shown(f.controls->gasButton));
    EXPECT_FALSE(f.Shown(f.controls->leftButton));
    EXPECT_FALSE(f.controls->gearButtonsDiagonal->activeSelf());
}

TEST(TouchControlsSampling, ButtonsPressWithSeveralFingersAndCancelEachOther) {
    TouchControlsFixture f(1, false);
    // x = 1150 lies on the gas pedal (1100 to 1280) and x = 250 on the right arrow (200 to 350).
    f.Fingers({{1150, 100}, {250, 100}});
    EXPECT_FLOAT_EQ(f.listener->ThrottleUserInput, 1.0f);
    EXPECT_FLOAT_EQ(f.listener->SteerUserInput, 1.0f);
    EXPECT_EQ(f.controls->gasButton->displayColor, f.controls->gasButton->pressedColor);
    // Both arrows are held and the third finger is on the right brake, 900 to 1080. The gas is no
    // longer touched, so it must drop to zero and lose its pressed colour.
    f.Fingers({{50, 100}, {250, 100}, {950, 100}});
    EXPECT_FLOAT_EQ(f.listener->SteerUserInput, 0.0f) << "left and right together";
    EXPECT_FLOAT_EQ(f.listener->ThrottleUserInput, 0.0f);
    EXPECT_FLOAT_EQ(f.listener->BrakeUserInput, 1.0f);
    EXPECT_EQ(f.controls->gasButton->displayColor, f.controls->gasButton->unpressedColor);
    f.Fingers({});
    EXPECT_FLOAT_EQ(f.listener->BrakeUserInput, 0.0f);
}

TEST(TouchControlsSampling, TiltSteersPastFullLockWithoutAClamp) {
    TouchControlsFixture f(0, false);
    f.Fingers({}, Vector3(0.5f, 0.0f, 0.0f));
    // 0.5 * 3.15 = 1.575, beyond full lock. The listener keeps the raw value, and the clamp comes
    // later, when CarSteering smooths the input.
    EXPECT_FLOAT_EQ(f.listener->SteerUserInput, 0.5f * 3.15f);
    f.Fingers({{50, 100}}, Vector3(-0.1f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(f.listener->BrakeUserInput, 1.0f) << "the left brake is the brake in tilt mode";
    EXPECT_NEAR(f.listener->SteerUserInput, -0.315f, 1e-6f);
}

TEST(TouchControlsSampling, TheWheelGivesFullLockAtATwelfthOfTheScreenFromItsCentre) {
    TouchControlsFixture f(2, false);
    // A twelfth of 1200 is 100 pixels. The wheel's centre is at x = 200, so x = 300 gives full
    // lock and x = 150 gives half lock to the left.
    f.Fingers({{200.0f + 100.0f, 150}});
    EXPECT_NEAR(f.listener->SteerUserInput, 1.0f, 1e-5f);
    f.Fingers({{200.0f - 50.0f, 150}});
    EXPECT_NEAR(f.listener->SteerUserInput, -0.5f, 1e-5f);
    // x = 500 is outside the wheel's area, which ends at 360, so the steering goes back to zero
    // instead of keeping the last value.
    f.Fingers({{200.0f + 300.0f, 150}});
    EXPECT_FLOAT_EQ(f.listener->SteerUserInput, 0.0f) << "a finger off the wheel does not hold it";
    VehicleSettings::Instance().steeringSensitivity = 0.5f;
    // (360 - 200) / 100 = 1.6, and half sensitivity makes it 0.8. Clamping before the sensitivity
    // is applied would give 0.5 instead. The finger is right on the edge of the area and still
    // counts.
    f.Fingers({{360.0f, 150}});
    EXPECT_NEAR(f.listener->SteerUserInput, 0.8f, 1e-5f);
    EXPECT_TRUE(f.controls->steeringWheel->isPressed);
}

TEST(TouchControlsSampling, TheControlsRecolourWhenTheCarIsSeenFromInside) {
    TouchControlsFixture f(1, false);
    VDK_CarControllerV3& car =
        f.engine.scenes().activeScene().CreateGameObject("Car").AddComponent<VDK_CarControllerV3>();
    // Binding also passes the car on to the steering wheel, so callers need not set it separately.
    f.controls->BindCar(&car);
    EXPECT_EQ(f.controls->steeringWheel->car, &car);
    f.Fingers({});
    EXPECT_TRUE(f.controls->isExterior);
    // The view is read again on each sample, so the change shows after the next call to Fingers
    // and not before.
    car.interiorView = true;
    f.Fingers({});
    EXPECT_FALSE(f.controls->isExterior);
    EXPECT_EQ(f.controls->leftButton->unpressedColor, f.controls->interiorColor);
    // A button at rest takes on the new colour at once, not after its next press.
    EXPECT_EQ(f.controls->leftButton->displayColor, f.controls->interiorColor);
    car.interiorView = false;
    f.Fingers({});
    EXPECT_EQ(f.controls->leftButton->unpressedColor, f.controls->exteriorColor);
}

TEST(MenuShortcuts, ActionsClickButtonsAndRaiseEventsUnlessLocked) {
    Engine engine;
    ScriptedInputSource scripted;
    InputSystem input(scripted);
    engine.AddSystem(input);
    GameObject& object = engine.scenes().activeScene().CreateGameObject("Shortcut");
    Button& button = object.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    ButtonAdapterListener& adapter = object.AddComponent<ButtonAdapterListener>();
    adapter.actionName = "Submit";
    // The action is looked up by name in this input system; in this test Return triggers Submit
    // and P triggers Pause.
    adapter.actionAsset = &input;
    CustomListener& custom = object.AddComponent<CustomListener>();
    custom.actionName = "Pause";
    custom.actionAsset = &input;
    int pauses = 0;
    custom.OnActionTriggered.AddListener([&] { ++pauses; });
    // One frame lets the components start before the first key arrives.
    engine.RunFrames(1);

    scripted.KeyDown(Key::Return);
    scripted.KeyDown(Key::P);
    // The keys stay down for three frames, yet each action must count once.
    engine.RunFrames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pauses, 1);

    custom.SetInputsLock(true);
    button.interactable = false;
    // Releasing and pressing again creates a new press. With the keys merely held, the counts
    // would stay the same even without the locks, and the checks below would prove nothing.
    scripted.KeyUp(Key::Return);
    scripted.KeyUp(Key::P);
    scripted.KeyDown(Key::Return, 1);
    scripted.KeyDown(Key::P, 1);
    engine.RunFrames(3);
    EXPECT_EQ(clicks, 1) << "a button that is not interactable is not clicked";
    EXPECT_EQ(pauses, 1) << "a locked listener ignores its action";
    // The components point at the local input system, so the scene goes before that system is
    // removed and destroyed.
    engine.scenes().UnloadAll();
    engine.RemoveSystem(input);
}

TEST(RemoteRecords, HandlingAndInputRecordsMapOntoTheirAssets) {
    HandlingModeSettings handling;
    // A second default object serves as the reference for fields the record must leave alone.
    const HandlingModeSettings untouched;
    // The expected numbers below are the defaults of an empty HandlingConfig, so a change to those
    // defaults must be matched here.
    handling.InitializeFromConfig(HandlingConfig{});
    EXPECT_FLOAT_EQ(handling.SteerHelperSpeedMin, 100.0f);
    EXPECT_FLOAT_EQ(handling.SteerHelperSpeedMax, 300.0f);
    EXPECT_FLOAT_EQ(handling.SteerHelperLinearVelStrengthBase, 0.15f);
    EXPECT_FLOAT_EQ(handling.SteerHelperLinearVelStrengthMax, 0.3f);
    EXPECT_FLOAT_EQ(handling.SteerHelperBaseAngularVelStrength, 0.0f);
    EXPECT_FLOAT_EQ(handling.SteerHelperMaxAngularVelStrength, 0.8f);
    // Both rates become 6 per second, so centre to full lock takes a sixth of a second, as the
    // steering tests work out.
    EXPECT_FLOAT_EQ(handling.movementRate, 6.0f);
    EXPECT_FLOAT_EQ(handling.autoCenterRate, 6.0f);
    EXPECT_FLOAT_EQ(handling.SteerAngle, untouched.SteerAngle) << "nothing else changes";
    EXPECT_FLOAT_EQ(handling.TCSValStart, untouched.TCSValStart);

    InputSettingsConfig config;
    config.DefInpMod = 2;
    config.MinSteerSens = 40;
    config.MaxGyroSens = 500;
    InputSettingsManager manager;
    manager.InitializeFromConfig(config);
    EXPECT_EQ(manager.DefaultInputMode, 2);
    EXPECT_EQ(manager.MinSteerSens, 40);
    EXPECT_EQ(manager.MaxGyroSens, 500);
    // This field is not set in the record above, so it has to come out at its default.
    EXPECT_EQ(manager.DefaultGyroSens, 315);
}

}  // namespace
}  // namespace sr
