/*
 * Exercises the settings menu, its sliders and the loading label against a preference store in a
 * temporary folder. The menu and the slider rigs are built on inactive objects, wired to the store
 * and the live settings, and only then activated, because opening is when they read what is
 * stored. A press or a slider move must then do three things: change the live settings, write the
 * store and update what is shown. One test opens the same preference file a second time to confirm
 * that the boot code reads the choices back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "boot/StoredPlayerSettings.h"
#include "events/IGameEventListener.h"
#include "camera/CameraModeSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/LocalDeviceInfo.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSettings.h"
#include "ui/GyroSensitivitySlider.h"
#include "ui/GyroSlider.h"
#include "ui/LoadingText.h"
#include "ui/Options.h"
#include "ui/SteerSensitivitySlider.h"
#include "ui/VolumeSlider.h"
#include "vehicle/InputSettingsManager.h"

namespace sr {
namespace {

// The two colours must differ, since a test tells the chosen option from the others by colour
// alone.
const Vector4 kChosen{1.0f, 0.5f, 0.0f, 1.0f};
const Vector4 kOther{0.1f, 0.1f, 0.1f, 1.0f};

/// The settings menu's components on plain objects, over a store of its own.
class SettingsMenuTest : public ::testing::Test {
protected:
    SettingsMenuTest() {
        root = &scene().CreateGameObject("Settings");
        // Kept off while the parts are added and the pointers are set. The opening work then runs
        // in Open(), after a test has put its values in the store.
        root->SetActive(false);
        options = &root->AddComponent<Options>();
        options->store = &store;
        options->vehicle = &vehicle;
        options->quality = &quality;
        options->selected = kChosen;
        options->open = kOther;
        options->ControlsMenu = &Child("Controls");
        options->GameplayMenu = &Child("Gameplay");
        options->GraphicsMenu = &Child("Graphics");
        options->SoundMenu = &Child("Sound");
        options->ControlsButton = &Child("ControlsTab");
        options->gyroSensitivitySlider = &Child("GyroBlock");
        options->steerSensitivitySlider = &Child("SteerBlock");
        // Loops over the addresses of the ten image members to give each an image of its own. The
        // objects share one name, so they can only be told apart through these pointers.
        for (Image** image : {&options->AC, &options->BT, &options->STR, &options->MPH, &options->KPH, &options->AT,
                              &options->MN, &options->LOW, &options->MED, &options->HI})
            *image = &Child("Option").AddComponent<Image>();
    }

    Scene& scene() { return engine.scenes().activeScene(); }
    GameObject& Child(const char* name) { return scene().CreateGameObject(name, root); }
    bool Chosen(const Image* image) const { return image->color == kChosen; }
    void Open() { root->SetActive(true); }

    // The order of these members matters. The store needs the folder's path, and destruction runs
    // backwards: the engine and its scene go first, then the settings and the store that the
    // components point to, and the folder last.
    test::TempFolder folder;
    PrefStore store{folder.Path() / "prefs.db"};
    VehicleSettings vehicle;
    QualitySettings quality;
    Engine engine{EngineOptions{.seed = 1, .headlessFrameMicros = 20000}};
    GameObject* root = nullptr;
    Options* options = nullptr;
};

TEST_F(SettingsMenuTest, OpensOnTheStoredControlModeWithItsSlider) {
    struct Case {
        int controls;
        // A pointer to member, because the table is written without reference to one menu's
        // images. It is applied to the fixture's options when the case is checked.
        Image* Options::*chosen;
        bool tiltSlider;
        bool wheelSlider;
    };
    // Modes 0, 1 and 2 are tilt, buttons and wheel. A stored 7 is none of them and must open as
    // buttons, with neither sensitivity slider.
    for (const Case c : {Case{0, &Options::AC, true, false}, Case{1, &Options::BT, false, false},
                         Case{2, &Options::STR, false, true}, Case{7, &Options::BT, false, false}}) {
        SCOPED_TRACE(c.controls);
        // One menu serves all the cases, so it is closed first. Activating an object that is
        // already active would not run the opening again, and the new stored value would go
        // unread.
        root->SetActive(false);
        store.SetInt("controls", c.controls);
        options->isPC = false;
        Open();
        for (Image* image : {options->AC, options->BT, options->STR})
            EXPECT_EQ(Chosen(image), image == options->*c.chosen);
        EXPECT_EQ(options->gyroSensitivitySlider->activeSelf(), c.tiltSlider);
        EXPECT_EQ(options->steerSensitivitySlider->activeSelf(), c.wheelSlider);
        EXPECT_EQ(options->openTab(), Options::kControlsTab);
        EXPECT_TRUE(options->ControlsButton->activeSelf());
        EXPECT_TRUE(options->ControlsMenu->activeSelf());
        EXPECT_FALSE(options->GameplayMenu->activeSelf());
    }
}

TEST_F(SettingsMenuTest, OnADesktopTheControlsTabIsHiddenAndTheGameplayTabOpens) {
    options->isPC = true;
    Open();
    EXPECT_FALSE(options->ControlsButton->activeSelf());
    EXPECT_EQ(options->openTab(), Options::kGameplayTab);
    EXPECT_TRUE(options->GameplayMenu->activeSelf());
    for (GameObject* hidden : {options->ControlsMenu, options->GraphicsMenu, options->SoundMenu})
        EXPECT_FALSE(hidden->activeSelf());
    // Changing tabs must also hide the tab that was open, not just show the new one.
    options->ActivateSoundMenu();
    EXPECT_TRUE(options->SoundMenu->activeSelf());
    EXPECT_FALSE(options->GameplayMenu->activeSelf());
}

struct ChoiceCase {
    const char* name;
    // The press calls the menu's handler directly. The stored number and the live settings are
    // checked apart from each other, so a handler that does only half the work fails.
    std::function<void(Options&)> press;
    const char* key;
    int stored;
    std::function<bool(const VehicleSettings&, const QualitySettings&)> inEffect;
    Image* Options::*chosen;
};

// Takes the parameter through WithParamInterface, because TestWithParam would bring in a second
// copy of the gtest base class beside the fixture's.
class SettingsChoice : public SettingsMenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SettingsChoice, TakesEffectIsStoredAndShowsChosen) {
    const ChoiceCase& c = GetParam();
    // Start from the other end of each choice, so every press changes something.
    vehicle.useMPH = !(std::string(c.key) == "units" && c.stored == 0);
    vehicle.useAutomaticGear = !(std::string(c.key) == "gearbox" && c.stored == 0);
    vehicle.useAccelerometerForSteering = !(std::string(c.key) == "controls" && c.stored == 0);
    vehicle.useSteeringWheelForSteering = !(std::string(c.key) == "controls" && c.stored == 2);
    // Quality starts at level 2, or at 0 when the case stores 2, so none of the three graphics
    // presses begins at its own target.
    quality.SetLevel(c.stored == 2 ? 0 : 2);
    options->isPC = false;
    Open();
    c.press(*options);
    // The fallback of -1 is no valid choice, so a press that stores nothing cannot pass.
    EXPECT_EQ(store.GetInt(c.key, -1), c.stored);
    EXPECT_TRUE(c.inEffect(vehicle, quality));
    EXPECT_TRUE(Chosen(options->*c.chosen));
}

// The stored numbers are also the format that boot reads back, so a change here affects
// preferences already saved. Graphics levels count downwards in quality: 0 is high, 1 medium and 2
// low.
INSTANTIATE_TEST_SUITE_P(
    EveryOption, SettingsChoice,
    ::testing::Values(
        ChoiceCase{"Tilt", [](Options& o) { o.useAccelerometer(); }, "controls", 0,
                   [](const VehicleSettings& v, const QualitySettings&) {
                       return v.useAccelerometerForSteering && !v.useSteeringWheelForSteering;
                   },
                   &Options::AC},
        ChoiceCase{"Buttons", [](Options& o) { o.useButtons(); }, "controls", 1,
                   [](const VehicleSettings& v, const QualitySettings&) {
                       // Buttons have no flag of their own: they are in use when both tilt and
                       // wheel are off, so the press has to clear both.
                       return !v.useAccelerometerForSteering && !v.useSteeringWheelForSteering;
                   },
                   &Options::BT},
        ChoiceCase{"SteeringWheel", [](Options& o) { o.useSteeringWheel(); }, "controls", 2,
                   [](const VehicleSettings& v, const QualitySettings&) {
                       return !v.useAccelerometerForSteering && v.useSteeringWheelForSteering;
                   },
                   &Options::STR},
        ChoiceCase{"Mph", [](Options& o) { o.useMPH(); }, "units", 0,
                   [](const VehicleSettings& v, const QualitySettings&) { return v.useMPH; }, &Options::MPH},
        ChoiceCase{"Kmh", [](Options& o) { o.useKMH(); }, "units", 1,
                   [](const VehicleSettings& v, const QualitySettings&) { return !v.useMPH; }, &Options::KPH},
        ChoiceCase{"Automatic", [](Options& o) { o.useAutomatic(); }, "gearbox", 0,
                   [](const VehicleSettings& v, const QualitySettings&) { return v.useAutomaticGear; },
                   &Options::AT},
        ChoiceCase{"Manual", [](Options& o) { o.useManual(); }, "gearbox", 1,
                   [](const VehicleSettings& v, const QualitySettings&) { return !v.useAutomaticGear; },
                   &Options::MN},
        ChoiceCase{"High", [](Options& o) { o.setHi(); }, "Graphics", 0,
                   [](const VehicleSettings&, const QualitySettings& q) { return q.level() == 0; }, &Options::HI},
        ChoiceCase{"Medium", [](Options& o) { o.setMid(); }, "Graphics", 1,
                   [](const VehicleSettings&, const QualitySettings& q) { return q.level() == 1; }, &Options::MED},
        ChoiceCase{"Low", [](Options& o) { o.setLow(); }, "Graphics", 2,
                   [](const VehicleSettings&, const QualitySettings& q) { return q.level() == 2; }, &Options::LOW}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsMenuTest, ChoosingTheWheelSwapsTheSensitivitySliders) {
    store.SetInt("controls", 0);
    options->isPC = false;
    Open();
    ASSERT_TRUE(options->gyroSensitivitySlider->activeSelf());
    // The swap has to happen on the press itself, as the menu is not closed and opened again.
    options->useSteeringWheel();
    EXPECT_EQ(store.GetInt("controls", -1), 2);
    EXPECT_TRUE(options->steerSensitivitySlider->activeSelf());
    EXPECT_FALSE(options->gyroSensitivitySlider->activeSelf());
}

TEST_F(SettingsMenuTest, TheGraphicsRefreshRaisesItsChannelAndAnyOtherLevelShowsLow) {
    // Counts the times the channel is raised. A count is needed, rather than a flag, because the
    // test expects exactly one more for each refresh.
    struct Counter : ArchitectureTools::Events::IGameEventListener<ArchitectureTools::Events::Void> {
        void OnEventRaised(ArchitectureTools::Events::Void) override { ++raised; }
        int raised = 0;
    } counter;
    options->graphicSettingsChanged.RegisterListener(&counter);
    const int& raised = counter.raised;
    // Set before opening, because the opening itself refreshes the graphics choice. That accounts
    // for the first raise, and setLow() for the second.
    quality.SetLevel(QualitySettings::kHigh);
    Open();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(Chosen(options->HI));
    options->setLow();
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(Chosen(options->LOW));
    EXPECT_FALSE(Chosen(options->HI));
    // The counter is a local and dies before the fixture's options, so the channel must let go of
    // it here or it would keep a dangling pointer.
    options->graphicSettingsChanged.UnregisterListener(&counter);
}

// What the menu stores, the next launch's boot reads back into the game's settings.
TEST_F(SettingsMenuTest, ChoicesSurviveARestart) {
    options->isPC = false;
    Open();
    options->useSteeringWheel();
    options->useMPH();
    options->useManual();
    options->setLow();
    const std::filesystem::path file = folder.Path() / "prefs.db";
    // A second store on the same file while the first is still open. Nothing closes or flushes the
    // first one here, so each choice must have reached the file by the time its handler returned.
    PrefStore reopened(file);
    const InputSettingsManager input;
    const StoredPlayerSettings read =
        StoredPlayerSettings::Load(reopened, input, CameraModeSettings{}, LocalDeviceInfo("desktop", "de_DE.UTF-8"));
    // The stored numbers turn back into flags: controls 2 is the wheel without tilt, units 0 is
    // mph, gearbox 1 is manual, and graphics 2 is the level itself.
    EXPECT_TRUE(read.steerByOnScreenWheel);
    EXPECT_FALSE(read.steerByAccelerometer);
    EXPECT_TRUE(read.useMph);
    EXPECT_FALSE(read.automaticGear);
    EXPECT_EQ(read.qualityLevel, 2);
}

/// A slider component on its own object with a slider, over the fixture's store.
template <typename Component>
struct SliderRig {
    SliderRig(Scene& scene, PrefStore& store) {
        object = &scene.CreateGameObject("SliderRig");
        // Inactive until the test has set the remaining pointers, the range and the stored value.
        // The test then activates the object, and the component takes its opening position.
        object->SetActive(false);
        slider = &object->AddComponent<Slider>();
        component = &object->AddComponent<Component>();
        component->store = &store;
        // The listener holds this rig's address, so the rig must stay where it was built for as
        // long as the slider can change. The slider's value is not passed on, as valChanged()
        // takes no argument.
        slider->onValueChanged.AddListener([this](float) { component->valChanged(); });
    }
    GameObject* object = nullptr;
    Slider* slider = nullptr;
    Component* component = nullptr;
};

struct VolumeCase {
    const char* name;
    float slider;
    float shownAfter;  ///< the slider once the move is applied
    float volume;
    int stored;
};

class VolumeSliderMove : public SettingsMenuTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeSliderMove, SetsTheSquareOfTheSliderStoresItAndReachesTheMixer) {
    const VolumeCase& c = GetParam();
    // Without an output device the mixer's volume and pause state can be checked on a machine that
    // has no sound.
    AudioSystem audio(AudioOptions{.openDevice = false});
    store.SetInt("Volume", 4);  // the slider opens at 20, so every move is a change
    SliderRig<VolumeSlider> rig(scene(), store);
    rig.component->audio = &audio;
    // Set before the rig is activated, since the opening position is worked out on a scale that
    // ends at 100.
    rig.slider->maxValue = 100.0f;
    // No volume is negative, so the check below fails if the callback never runs.
    float told = -1.0f;
    rig.component->onVolumeChanged = [&told](float volume) { told = volume; };
    rig.object->SetActive(true);
    LogCapture log;
    rig.slider->SetValue(c.slider);
    EXPECT_FLOAT_EQ(rig.slider->value(), c.shownAfter);
    EXPECT_NEAR(audio.masterVolume(), c.volume, 1e-4f);
    // Pausing is tied to the kSilent threshold, not to a volume of exactly zero.
    EXPECT_EQ(audio.paused(), c.volume < VolumeSlider::kSilent);
    EXPECT_EQ(store.GetInt("Volume", -1), c.stored);
    EXPECT_NEAR(told, c.volume, 1e-4f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Volume is "));
}

// The volume is the square of the slider's share and is stored in percent: 50 gives 0.25 and
// stores 25. At 9 the result is silence and the slider itself jumps back to 0. 59.16 squares to
// about 34.999 percent and stores 35, so the stored value is rounded, not cut off.
INSTANTIATE_TEST_SUITE_P(
    Table, VolumeSliderMove,
    ::testing::Values(VolumeCase{"Half", 50.0f, 50.0f, 0.25f, 25}, VolumeCase{"Full", 100.0f, 100.0f, 1.0f, 100},
                      VolumeCase{"JustAudible", 10.0f, 10.0f, 0.01f, 1},
                      VolumeCase{"BelowTenMutes", 9.0f, 0.0f, 0.0f, 0},
                      VolumeCase{"HalfRoundsToEven", 70.71068f, 70.71068f, 0.5f, 50},
                      VolumeCase{"ThirtyFivePercent", 59.16f, 59.16f, 0.35f, 35}),
    [](const ::testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsMenuTest, TheVolumeSliderOpensOnTheRootOfTheStoredVolume) {
    // The inverse of the square: the root of 0.25 is 0.5, which is 50 on this slider.
    store.SetInt("Volume", 25);
    SliderRig<VolumeSlider> rig(scene(), store);
    rig.slider->maxValue = 100.0f;
    rig.object->SetActive(true);
    EXPECT_FLOAT_EQ(rig.slider->value(), 50.0f);
    EXPECT_EQ(store.GetInt("Volume", -1), 25) << "opening the menu writes nothing";
}

TEST_F(SettingsMenuTest, SensitivitySlidersTakeTheirRangeAndStoreTruncated) {
    const InputSettingsManager input;
    store.SetInt("SteerSens", 120);
    SliderRig<SteerSensitivitySlider> steer(scene(), store);
    steer.component->inputSettingsManager = &input;
    steer.component->vehicle = &vehicle;
    steer.object->SetActive(true);
    // The rig sets no range, so these limits come from the input settings manager when the
    // component opens.
    EXPECT_EQ(steer.slider->minValue, 50.0f);
    EXPECT_EQ(steer.slider->maxValue, 150.0f);
    EXPECT_EQ(steer.slider->value(), 120.0f);
    // The live value keeps the fraction while the store drops it: 137.6 gives a sensitivity of
    // 1.376 but stores 137, and a later read returns 137.
    steer.slider->SetValue(137.6f);
    EXPECT_FLOAT_EQ(vehicle.steeringSensitivity, 1.376f);
    EXPECT_EQ(store.GetInt("SteerSens", -1), 137);

    SliderRig<GyroSensitivitySlider> gyro(scene(), store);
    gyro.component->inputSettingsManager = &input;
    gyro.component->vehicle = &vehicle;
    gyro.object->SetActive(true);
    EXPECT_EQ(gyro.slider->minValue, 215.0f);
    EXPECT_EQ(gyro.slider->maxValue, 415.0f);
    EXPECT_EQ(gyro.slider->value(), 315.0f) << "no stored value: the default";
    gyro.slider->SetValue(250.9f);
    EXPECT_FLOAT_EQ(vehicle.gyroSensitivity, 2.509f);
    EXPECT_EQ(store.GetInt("GyroSens", -1), 250);
    EXPECT_FLOAT_EQ(vehicle.steeringSensitivity, 1.376f) << "each slider turns its own sensitivity";
}

// Unlike the two sliders above, this one uses its own key, "Gyro", and rounds before it sets the
// sensitivity. Live and stored values therefore agree: 251.5 becomes 252 in the store and 2.52 in
// the vehicle settings.
TEST_F(SettingsMenuTest, TheSimpleTiltSliderStoresRoundedHalvesToEven) {
    SliderRig<GyroSlider> rig(scene(), store);
    rig.component->vehicle = &vehicle;
    // The range is given by hand here, wide enough for the stored 200 and the values moved to
    // below.
    rig.slider->maxValue = 500.0f;
    store.SetInt("Gyro", 200);
    rig.object->SetActive(true);
    EXPECT_EQ(rig.slider->value(), 200.0f);
    for (const auto& [value, stored] : {std::pair{250.5f, 250}, std::pair{251.5f, 252}, std::pair{300.4f, 300}}) {
        rig.slider->SetValue(value);
        EXPECT_EQ(store.GetInt("Gyro", -1), stored) << value;
        EXPECT_FLOAT_EQ(vehicle.gyroSensitivity, static_cast<float>(stored) / 100.0f);
    }
}

TEST(LoadingTextTest, CyclesOneTwoAndThreeDotsEveryThreeIntervals) {
    Engine engine;
    GameObject& object = engine.scenes().activeScene().CreateGameObject("Loading");
    Text& label = object.AddComponent<Text>();
    LoadingText& loading = object.AddComponent<LoadingText>();
    loading.text_obj = &label;
    ASSERT_TRUE(loading.alive);
    struct Step {
        float dt;
        const char* shown;
    };
    // The times add up to 0.05, 0.09, 0.11, 0.21 and 0.31. The second dot comes once 0.1 is passed
    // and the third after 0.2. The step that reaches 0.31 still shows three dots, and the one
    // after it starts again with one.
    for (const Step step : {Step{0.05f, "LOADING."}, Step{0.04f, "LOADING."}, Step{0.02f, "LOADING.."},
                            Step{0.1f, "LOADING..."}, Step{0.1f, "LOADING..."}, Step{0.05f, "LOADING."}}) {
        // Stepped by hand instead of through engine frames, so the test decides exactly how much
        // time passes.
        loading.Step(step.dt);
        EXPECT_EQ(label.text, step.shown);
    }
    loading.alive = false;
    loading.Step(0.05f);
    EXPECT_EQ(label.text, "LOADING.") << "a label that is not alive stands still";
}

}  // namespace
}  // namespace sr
