/*
 * Checks the pieces a start of the game relies on: JSON array wrapping, emulator and PC detection,
 * the language of a locale, stored player settings, the dependency check and the boot command. The
 * platform tests read build fields from an in-memory fake runtime that also counts its open
 * handles. The settings tests share a fixture with one preference store, so what one Load writes
 * the next one reads. The boot command tests run the built program through the shell and judge it
 * by its exit status and redirected output.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include "platform/store/JsonHelper.h"
#include "boot/PlatformTools.h"
#include "boot/StoredPlayerSettings.h"
#include "camera/CameraModeSettings.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/services/IAndroidRuntime.h"
#include "platform/services/NoAndroidRuntime.h"
#include "platform/services/LocalAppServices.h"
#include "platform/services/LocalDeviceInfo.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "vehicle/InputSettingsManager.h"

namespace sr {
namespace {

struct TrackState {
    std::string name;
    int milestone = 0;
};
// The order given here is the order of the keys in the JSON text, which the test below compares as
// an exact string.
SR_JSON_RECORD(TrackState, name, milestone)

TEST(JsonHelperWrapper, WrapsArraysAndReadsThemBack) {
    EXPECT_EQ(JsonHelper::ArrayToJsonObject(std::vector<std::string>{}), R"({"array":[]})");
    EXPECT_TRUE(JsonHelper::GetJsonArray<std::string>(R"({"array":[]})").empty());
    EXPECT_EQ(JsonHelper::ArrayToJsonObject(std::vector<std::string>{"a", "b"}), R"({"array":["a","b"]})");
    const std::vector<TrackState> tracks = {{"Midday Highway", 2}, {"Night Ring", 0}};
    const std::string json = JsonHelper::ArrayToJsonObject(tracks);
    EXPECT_EQ(json,
              R"({"array":[{"name":"Midday Highway","milestone":2},{"name":"Night Ring","milestone":0}]})");
    const auto back = JsonHelper::GetJsonArray<TrackState>(json);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].name, "Midday Highway");
    EXPECT_EQ(back[0].milestone, 2);
    // The console is muted only around the unparsable text and switched back on at once, since the
    // setting is global and would carry over into later tests.
    Log::SetConsoleEnabled(false);
    EXPECT_TRUE(JsonHelper::GetJsonArray<int>("not json").empty());
    Log::SetConsoleEnabled(true);
}

/// Build fields as a fake runtime reports them; a missing field cannot be read.
class FakeAndroid : public IAndroidRuntime {
public:
    // Holds a reference to the fake's counter, so a Build must not outlive the FakeAndroid that
    // opened it.
    struct Build : IAndroidBuildClass {
        Build(std::map<std::string, std::string> f, int& open) : fields(std::move(f)), openHandles(open) {
            ++openHandles;
        }
        ~Build() override { --openHandles; }
        std::optional<std::string> GetStaticField(std::string_view name) override {
            // The map's default comparison has no lookup by string_view, hence the temporary
            // string.
            auto found = fields.find(std::string(name));
            if (found == fields.end()) return std::nullopt;
            return found->second;
        }
        std::map<std::string, std::string> fields;
        int& openHandles;
    };
    // Gives the same answer whatever feature is asked for; an empty pcFeature stands for a runtime
    // that cannot tell.
    std::optional<bool> HasSystemFeature(std::string_view) override { return pcFeature; }
    std::unique_ptr<IAndroidBuildClass> OpenBuildClass() override {
        // The fields are copied, so a change to the fake after opening does not reach a Build
        // already open, while the counter is shared by reference.
        return std::make_unique<Build>(fields, openHandles);
    }
    std::map<std::string, std::string> fields;
    std::optional<bool> pcFeature;
    // Up by one for each Build made, down by one for each destroyed; 0 after a call means the code
    // under test released what it opened.
    int openHandles = 0;
};

// A baseline that none of the emulator tests match, so a case that changes one field shows the
// effect of that field alone.
std::map<std::string, std::string> PhoneFields() {
    return {{"MODEL", "Pixel 7"},
            {"PRODUCT", "panther"},
            {"MANUFACTURER", "Google"},
            {"BRAND", "google"},
            {"DEVICE", "panther"}};
}

TEST(PlatformToolsEmulator, EachTestInTheTable) {
    struct Case {
        const char* field;
        const char* value;
        bool emulator;
    };
    const Case cases[] = {
        {"MODEL", "google_sdk_gphone", true},
        {"MODEL", "Emulator x86", true},
        {"MODEL", "emulator", false},  // case-sensitive
        {"MODEL", "Android SDK built for x86_64", true},
        {"MANUFACTURER", "Genymotion Inc", true},
        {"BRAND", "generic_x86", false},  // BRAND alone is not enough
        {"PRODUCT", "google_sdk", true},
        {"PRODUCT", "google_sdk_x86", false},  // PRODUCT must be equal
    };
    for (const Case& c : cases) {
        FakeAndroid android;
        android.fields = PhoneFields();
        android.fields[c.field] = c.value;
        EXPECT_EQ(PlatformTools::isEmulator(android), c.emulator) << c.field << " = " << c.value;
        EXPECT_EQ(android.openHandles, 0);
    }
    FakeAndroid generic;
    generic.fields = PhoneFields();
    // BRAND and DEVICE have to match together: the table shows a generic BRAND with DEVICE still
    // "panther" giving false.
    generic.fields["BRAND"] = "generic";
    generic.fields["DEVICE"] = "generic_x86";
    EXPECT_TRUE(PlatformTools::isEmulator(generic));

    FakeAndroid unreadable;
    unreadable.fields = PhoneFields();
    unreadable.fields["MODEL"] = "google_sdk";
    // MODEL alone would make this an emulator, but one unreadable field turns the whole answer to
    // false, and the handle must be released on that path too.
    unreadable.fields.erase("DEVICE");
    EXPECT_FALSE(PlatformTools::isEmulator(unreadable));
    EXPECT_EQ(unreadable.openHandles, 0);
    NoAndroidRuntime none;
    EXPECT_FALSE(PlatformTools::isEmulator(none));
}

// A phone that reports itself as Android, so that isPC asks the runtime instead of going by the
// device type.
class AndroidDevice : public LocalDeviceInfo {
public:
    AndroidDevice() : LocalDeviceInfo("phone", "en_US") {}
    bool IsAndroid() const override { return true; }
};

TEST(PlatformToolsPC, FeatureOnAndroidElseDesktopOrEmulator) {
    NoAndroidRuntime none;
    EXPECT_TRUE(PlatformTools::isPC(LocalDeviceInfo("desktop", "C"), none));
    EXPECT_FALSE(PlatformTools::isPC(LocalDeviceInfo("phone", "C"), none));

    FakeAndroid android;
    android.fields = PhoneFields();
    android.pcFeature = true;
    EXPECT_TRUE(PlatformTools::isPC(AndroidDevice(), android));
    android.pcFeature = false;
    android.fields["MODEL"] = "google_sdk";  // the feature answer wins over the emulator test
    EXPECT_FALSE(PlatformTools::isPC(AndroidDevice(), android));
    android.pcFeature.reset();  // no activity: fall back to the emulator test
    EXPECT_TRUE(PlatformTools::isPC(AndroidDevice(), android));
}

// Region and encoding make no difference to the result, and a locale that names no language, "C"
// or empty, gives "Unknown".
TEST(DeviceLanguage, FromTheLocale) {
    EXPECT_EQ(LocalDeviceInfo::LanguageOfLocale("en_US.UTF-8"), "English");
    EXPECT_EQ(LocalDeviceInfo::LanguageOfLocale("de"), "German");
    EXPECT_EQ(LocalDeviceInfo::LanguageOfLocale("pt_BR"), "Portuguese");
    EXPECT_EQ(LocalDeviceInfo::LanguageOfLocale("C.UTF-8"), "Unknown");
    EXPECT_EQ(LocalDeviceInfo::LanguageOfLocale(""), "Unknown");
}

class StoredSettings : public ::testing::Test {
protected:
    StoredPlayerSettings Load(const char* locale = "en_US") {
        return StoredPlayerSettings::Load(store, input, camera, LocalDeviceInfo("desktop", locale));
    }
    test::TempFolder folder;
    // Must stay declared after folder: members are built in order, and the store takes its file
    // path from the folder.
    PrefStore store{PrefStore::FileIn(folder.Path())};
    InputSettingsManager input;
    CameraModeSettings camera;
};

TEST_F(StoredSettings, MissingKeysGetTheirDefaultsWritten) {
    // Defaults come from the camera and input objects, so they have to be set before Load.
    camera.DefaultCameraMode = "FPV";
    input.DefaultInputMode = 0;
    const StoredPlayerSettings s = Load("fr_FR");
    EXPECT_EQ(store.GetInt("Volume"), 100);
    EXPECT_FLOAT_EQ(s.masterVolume, 1.0f);
    EXPECT_EQ(store.GetInt("Graphics"), 1);
    EXPECT_EQ(store.GetString("CameraMode"), "FPV");
    EXPECT_EQ(store.GetInt("SteerSens"), 100);
    EXPECT_EQ(store.GetInt("GyroSens"), 315);
    EXPECT_EQ(store.GetInt("controls"), 0);
    EXPECT_TRUE(s.steerByAccelerometer);
    EXPECT_EQ(store.GetInt("gearbox"), 0);
    EXPECT_TRUE(s.automaticGear);
    EXPECT_EQ(store.GetInt("units"), 1);
    EXPECT_FALSE(s.useMph);
}

TEST_F(StoredSettings, AFreshDefaultIsUsedUnclampedAStoredValueClamped) {
    input.DefaultSteerSens = 20;  // an authored default below the minimum
    // 20 is a percentage, so it reads as 0.2; the second Load finds the key present and raises it
    // to the minimum, 0.5.
    EXPECT_FLOAT_EQ(Load().steeringSensitivity, 0.2f);
    EXPECT_FLOAT_EQ(Load().steeringSensitivity, 0.5f);  // now it is stored: clamped
    // Clamping changes only the value returned, not the one in the store.
    EXPECT_EQ(store.GetInt("SteerSens"), 20);
    // The minimum is tested first: with min above max a low value takes the minimum.
    EXPECT_EQ(StoredPlayerSettings::ClampSensitivity(10, 200, 100), 200);
    EXPECT_EQ(StoredPlayerSettings::ClampSensitivity(300, 200, 100), 100);
}

TEST_F(StoredSettings, ControlModes) {
    struct Case {
        int controls;
        bool tilt, wheel;
    };
    // 0 is tilt and 1 is neither; 2 and the unlisted 7 both give the wheel.
    for (const Case& c :
         {Case{0, true, false}, Case{1, false, false}, Case{2, false, true}, Case{7, false, true}}) {
        store.SetInt("controls", c.controls);
        const StoredPlayerSettings s = Load();
        EXPECT_EQ(s.steerByAccelerometer, c.tilt) << c.controls;
        EXPECT_EQ(s.steerByOnScreenWheel, c.wheel) << c.controls;
    }
}

TEST_F(StoredSettings, ANonNumericIntIsLoggedAndTheDefaultUsed) {
    store.SetString("Volume", "loud");
    Log::SetConsoleEnabled(false);
    LogCapture log;
    const StoredPlayerSettings s = Load();
    Log::SetConsoleEnabled(true);
    EXPECT_FLOAT_EQ(s.masterVolume, 1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Volume\""));
    EXPECT_EQ(store.GetString("Volume"), "loud");  // the player's value is not overwritten
}

TEST(LocalAppServicesCheck, AnswersOnTheMainThreadFromAWorker) {
    MainThreadQueue queue;
    std::thread::id answeredOn;
    std::optional<DependencyStatus> status;
    {
        // The inner scope matters: destroying the services waits for the worker, so the checks
        // after it do not race with the post.
        LocalAppServices services(queue);
        services.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
            status = s;
            answeredOn = std::this_thread::get_id();
        });
    }  // the worker has posted its answer by the time the services are gone
    // The answer is only queued so far; the callback runs inside Drain, on the thread that calls
    // it.
    EXPECT_FALSE(status.has_value());
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(status, DependencyStatus::Available);
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

TEST(BootCommand, PrintsTheModeOfEachLaunch) {
    test::TempFolder data;
    const std::string command = std::string(SR_STREETRACER_EXE) + " boot --data-dir " + data.Path().string() +
                                " 2>/dev/null > " + (data.Path() / "out.txt").string();
    const auto run = [&] {
        const int status = std::system(command.c_str());
        std::ifstream in(data.Path() / "out.txt");
        std::string line;
        std::getline(in, line);
        return std::pair{status, line};
    };
    // Both runs share one data folder and their order matters: the first finds no save and creates
    // it, the second loads it.
    EXPECT_EQ(run(), (std::pair<int, std::string>{0, "CreateNewSave"}));
    EXPECT_EQ(run(), (std::pair<int, std::string>{0, "LoadSave"}));
}

TEST(BootCommand, AMalformedAssetStopsTheStartNamingFileAndField) {
    test::TempFolder data;
    test::TempFolder assets;
    // Works on a copy of the assets, so the malformed file never touches the source tree.
    std::filesystem::copy(std::filesystem::path(SR_SOURCE_DIR) / "assets", assets.Path(),
                          std::filesystem::copy_options::recursive);
    // Opening the stream truncates the copied file, leaving one preset whose keys is a string
    // where an array is expected.
    std::ofstream(assets.Path() / "cars/torque_curves.json")
        << R"({"presets":[{"name":"NA","keys":"flat"}]})";
    const std::filesystem::path err = data.Path() / "err.txt";
    const std::string command = "SR_ASSETS_DIR=" + assets.Path().string() + " " + SR_STREETRACER_EXE +
                                " boot --data-dir " + data.Path().string() + " > /dev/null 2> " +
                                err.string();
    const int status = std::system(command.c_str());
    // std::system returns a wait status here, not the exit code, so the code has to be unpacked
    // before it is compared with 1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    std::ifstream in(err);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("cars/torque_curves.json: presets[0].keys: expected an array"), std::string::npos)
        << text;
}

}  // namespace
}  // namespace sr
