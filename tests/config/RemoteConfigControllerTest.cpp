/*
 * Tests the path of remote values from the service to the systems that use them. A fake service
 * completes each step at once, so one engine frame takes the controller through initialization,
 * sign-in, fetch, reading the values and handing them to the consumers, followed by the
 * initialized event. The fixture's consumers note the key they receive, which makes the order and
 * the missing calls visible. The remaining tests check whole documents against the records without
 * a running engine, and the JSON generated for authoring.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/RemoteConfigController.h"
#include "config/SocialFeaturesConfigManager.h"
#include "events/IGameEventListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/store/JsonNesting.h"
#include "platform/store/PrefStore.h"
#include "platform/store/ScratchFolder.h"

namespace sr {
namespace {

/// A service that completes every fetch at once with the values and origin it is given.
class FakeRemoteConfigService : public IRemoteConfigService {
public:
    // Values are kept as raw JSON text by key; plain strings such as abindex have their own map.
    // Tests fill both before the first frame runs.
    std::map<std::string, std::string> json;
    std::map<std::string, std::string> strings;
    ConfigOrigin origin = ConfigOrigin::Remote;
    bool connected = true;
    bool initializeFails = false;
    int fetches = 0;

    bool HasInternetConnection() const override { return connected; }
    // The callback runs inside this call, so the controller is already in its next step when it
    // returns.
    void InitializeAsync(Done done) override { done(!initializeFails, initializeFails ? "no core" : ""); }
    bool IsSignedIn() const override { return signedIn; }
    void SignInAnonymouslyAsync(Done done) override {
        signedIn = true;
        done(true, {});
    }
    void FetchConfigs(const RemoteConfigAttributes&, const RemoteConfigAttributes&) override {
        // Completion is raised before this call returns, so a listener must be attached before it
        // asks for the fetch.
        ++fetches;
        FetchCompleted.Invoke(origin);
    }
    // A key that is not in the map gives back the caller's fallback, which is how a test plays a
    // key without a value.
    std::string GetJson(std::string_view key, std::string_view fallback) const override {
        const auto found = json.find(std::string(key));
        return found != json.end() ? found->second : std::string(fallback);
    }
    std::string GetString(std::string_view key, std::string_view fallback) const override {
        const auto found = strings.find(std::string(key));
        return found != strings.end() ? found->second : std::string(fallback);
    }

    bool signedIn = false;
};

/// Counts the raises of a channel.
struct RaiseCounter : ArchitectureTools::Events::IGameEventListener<ArchitectureTools::Events::Void> {
    int raises = 0;
    void OnEventRaised(ArchitectureTools::Events::Void) override { ++raises; }
};

/// A controller in a scene, each consumer noting the key it was handed.
class RemoteConfigControllerTest : public ::testing::Test {
protected:
    // The folder member is declared before the store and so already exists when the store's file
    // is opened in it.
    RemoteConfigControllerTest() : store(PrefStore::FileIn(folder.path())) {
        controller =
            &engine.scenes().activeScene().CreateGameObject("RemoteConfig").AddComponent<RemoteConfigController>();
        // Everything is wired up here, before a frame runs; the tests can still change the
        // service, because the fetch waits for the first frame.
        controller->Configure(&service, &store, std::chrono::seconds(4));
        controller->RemoteConfigsInitialized = &initialized;
        initialized.RegisterListener(&raiseCounter);
        controller->AdManager = Note<AdFrequencyManagerConfig>();
        // Rewards, quality and camera also keep the record they receive, so that a test can look
        // at its fields.
        controller->Rewards = [this](const RewardsConfig& c) {
            rewards = c;
            applied.push_back(RewardsConfig::RemoteKey);
        };
        controller->Winrate = Note<GameplayConfig>();
        controller->Matchmaking = Note<MatchmakingConfig>();
        controller->BotAi = Note<BotAiConfig>();
        controller->TrafficDensity = Note<TrafficDensityConfig>();
        controller->Handling = Note<HandlingConfig>();
        controller->QualitySwitch = [this](const QualitySwitchConfig& c) {
            quality = c;
            applied.push_back(QualitySwitchConfig::RemoteKey);
        };
        controller->CameraSettings = [this](const CameraSettingsConfig& c) {
            camera = c;
            applied.push_back(CameraSettingsConfig::RemoteKey);
        };
        controller->InputSettings = Note<InputSettingsConfig>();
        controller->DefaultTracks = Note<DefaultTracksConfig>();
        // Given as a holder object and not as a callback, so this key does not show up in the
        // applied list.
        controller->SocialFeatures = &social;
    }

    template <typename Record>
    RemoteConfigController::Consumer<Record> Note() {
        // Makes a consumer that ignores the record's content and only notes its key. It captures
        // the fixture, which outlives the controller.
        return [this](const Record&) { applied.push_back(Record::RemoteKey); };
    }

    /// Every key with a small record of its own.
    void FillEveryKey() {
        // The group is a plain string and goes into the other map. An empty object is still a
        // value: its consumer is called with a record full of defaults.
        service.strings["abindex"] = "B";
        for (const char* key : {"admanager", "winrate", "matchmaking", "botaiconfig", "trafficdensity", "handling",
                                "inputconfig", "deftrackslist"})
            service.json[key] = "{}";
        service.json["rewards"] = R"({"HbC":2000})";
        service.json["quality"] = R"({"FPS":30})";
        service.json["camconfig"] = R"({"CamAngle":3.5,"DefCam":"FPV"})";
        service.json["socialfeatures"] = R"({"DiscordServerURL":""})";
    }

    ScratchFolder folder{"sr-remote-config"};
    PrefStore store;
    FakeRemoteConfigService service;
    ArchitectureTools::Events::VoidEvent initialized;
    // Starts with a link, so a test can tell a replaced link from an untouched one.
    SocialFeaturesConfigManager social{"https://example.org/invite"};
    std::vector<std::string> applied;
    RewardsConfig rewards;
    QualitySwitchConfig quality;
    CameraSettingsConfig camera;
    RaiseCounter raiseCounter;
    // A short name for the listener's counter, and therefore declared after it.
    int& raises = raiseCounter.raises;
    // Last: its scene goes first, while what the controller references still exists.
    Engine engine{EngineOptions{.seed = 1, .headlessFrameMicros = 20000}};
    RemoteConfigController* controller = nullptr;
};

TEST_F(RemoteConfigControllerTest, AppliesEveryKeyInOrderThenRaisesOnce) {
    FillEveryKey();
    LogCapture log;
    engine.RunFrames(1);
    // Eleven keys are expected, since abindex and socialfeatures have no noting consumer and are
    // checked through the store and the holder below.
    const std::vector<std::string> order = {"admanager",      "rewards",  "winrate", "matchmaking",
                                            "botaiconfig",    "trafficdensity", "handling", "quality",
                                            "camconfig",      "inputconfig", "deftrackslist"};
    EXPECT_EQ(applied, order);
    EXPECT_EQ(raises, 1);
    EXPECT_TRUE(controller->Settled());
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "Config Origin Remote"));
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "Initialized Config rewards"));
    EXPECT_TRUE(log.HasExact(LogLevel::Info, R"({"HbC":2000})"));
    // A record takes its defaults for every field the value leaves out.
    EXPECT_EQ(rewards.HbC, 2000);
    EXPECT_EQ(rewards.HbSc, 650);
    EXPECT_EQ(quality.FPS, 30);
    EXPECT_TRUE(quality.IsOn);
    EXPECT_FLOAT_EQ(camera.CamAngle, 3.5f);
    EXPECT_EQ(camera.DefCam, "FPV");
    EXPECT_EQ(social.DiscordServerURL, "") << "an empty link reaches the holder (the button hides)";
    EXPECT_EQ(store.GetString("abindex", ""), "B");
    EXPECT_EQ(service.fetches, 1);
    EXPECT_TRUE(service.signedIn);
}

TEST_F(RemoteConfigControllerTest, AKeyWithoutAValueKeepsItsConsumer) {
    FillEveryKey();
    // The record is absent here, unlike the empty objects of the other keys, and its consumer must
    // not be called at all. That leaves 10 of the 11 noted keys.
    service.json.erase("quality");
    service.strings.clear();
    service.origin = ConfigOrigin::Cached;
    LogCapture log;
    engine.RunFrames(1);
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "Remote Config quality is empty"));
    EXPECT_TRUE(log.HasExact(LogLevel::Info,
                             "No settings loaded this session; using cached values from a previous session."));
    EXPECT_EQ(std::count(applied.begin(), applied.end(), "quality"), 0);
    EXPECT_EQ(applied.size(), 10u) << "the remaining keys are still applied";
    EXPECT_EQ(store.GetString("abindex", ""), "A") << "a missing group is stored as A";
    EXPECT_EQ(raises, 1);
}

TEST_F(RemoteConfigControllerTest, AValueThatDoesNotFitAppliesNothingOfTheFetch) {
    FillEveryKey();
    // Handling is seventh in the order, with six noting consumers before it. None of them is
    // called, so the values have to be read completely before the first is handed out.
    service.json["handling"] = R"({"BsSpd":"fast"})";
    LogCapture log;
    engine.RunFrames(1);
    EXPECT_TRUE(applied.empty()) << "consumers before the bad key keep their values too";
    EXPECT_EQ(raises, 0);
    // The group is held back together with the records, although its own value was fine.
    EXPECT_FALSE(store.HasKey("abindex"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Remote Config handling cannot be read (handling.BsSpd"));
    EXPECT_TRUE(controller->Settled()) << "the boot goes on with the values in effect";
}

// Only the sign-in depends on the connection. The fetch still completes, here with no values and
// the default origin, so nothing is applied but the event is raised once.
TEST_F(RemoteConfigControllerTest, WithoutAConnectionTheServiceStillCompletes) {
    service.connected = false;
    service.origin = ConfigOrigin::Default;
    LogCapture log;
    engine.RunFrames(1);
    EXPECT_FALSE(service.signedIn) << "no sign-in without a connection";
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "No settings loaded this session; using default values."));
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "Remote Config rewards is empty"));
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(social.DiscordServerURL, "https://example.org/invite");
    EXPECT_EQ(raises, 1);
}

TEST_F(RemoteConfigControllerTest, AFailedInitializationFetchesNothing) {
    service.initializeFails = true;
    // The values are there, so an empty applied list comes from the failed initialization and not
    // from missing keys.
    FillEveryKey();
    LogCapture log;
    engine.RunFrames(1);
    EXPECT_EQ(service.fetches, 0);
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(raises, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "initialization failed (no core)"));
    // Settled is also true after a failure; it says that the attempt is over, not that values
    // arrived.
    EXPECT_TRUE(controller->Settled());
}

// CheckDocument is static and needs no service, store or engine.
TEST(RemoteConfigDocumentTest, ChecksEveryKeyAgainstItsRecord) {
    struct Case {
        const char* name;
        const char* document;
        bool accepted;
    };
    // Null counts as absent, and unknown keys and fields are skipped. A number fits an int field
    // if it is whole and in range: 2000.0 passes, while 1.5 and 1e12 do not. No conversion is made
    // between types, so the text "60" is not a number, 1 is not a flag, and a string that contains
    // an object is not an object.
    const Case cases[] = {
        {"Empty", "{}", true},
        {"KnownFields", R"({"abindex":"B","rewards":{"HbC":2000},"camconfig":{"CamAngle":2}})", true},
        {"UnknownFieldsAndKeysIgnored", R"({"rewards":{"HbC":1,"Later":true},"futurekey":[1]})", true},
        {"NullMeansNoValue", R"({"rewards":null,"abindex":null})", true},
        {"WholeFloatIntoInt", R"({"rewards":{"HbC":2000.0}})", true},
        {"AbIndexNotAString", R"({"abindex":2})", false},
        {"RecordNotAnObject", R"({"rewards":"{\"HbC\":2000}"})", false},
        {"StringIntoInt", R"({"quality":{"FPS":"60"}})", false},
        {"FractionIntoInt", R"({"rewards":{"HbC":1.5}})", false},
        {"IntOutOfRange", R"({"rewards":{"HbC":1e12}})", false},
        {"NumberIntoBool", R"({"quality":{"IsOn":1}})", false},
        {"ArrayElementWrong", R"({"matchmaking":{"DfcltMlt":[95,"x"]}})", false},
        {"NotAnArray", R"({"deftrackslist":{"TrackNames":"Midday Highway"}})", false},
    };
    for (const Case& c : cases) {
        std::string error;
        const bool accepted = RemoteConfigController::CheckDocument(OrderedJson::parse(c.document), error);
        EXPECT_EQ(accepted, c.accepted) << c.name << ": " << error;
        // A refusal must come with a reason; for accepted documents the text is only printed and
        // not checked.
        if (!c.accepted) {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
}

TEST(RemoteConfigDocumentTest, AValueNestedBeyondAnyRecordIsRefusedWithAShortReason) {
    constexpr int kDepth = 300000;  // far deeper than a full dump of it could recurse
    // Balanced brackets, so this is well-formed JSON that is wrong only in its depth and type.
    const std::string nested = std::string(kDepth, '[') + std::string(kDepth, ']');
    // One key belongs to a record and the other is a plain string, so both kinds of check meet the
    // deep value.
    for (const char* key : {"rewards", "abindex"}) {
        const std::string document = std::string(R"({")") + key + R"(":)" + nested + R"(,"quality":{"FPS":30}})";
        const OrderedJson parsed = ParseJsonWithinNesting(document);
        ASSERT_TRUE(parsed.is_object()) << key;
        std::string error;
        EXPECT_FALSE(RemoteConfigController::CheckDocument(parsed, error)) << key;
        EXPECT_NE(error.find(key), std::string::npos) << error;
        // The message quotes just the beginning of the value. All of it would be 600000 brackets,
        // so the limit of 200 characters shows that it was cut.
        EXPECT_NE(error.find("found array [[[["), std::string::npos) << error;
        EXPECT_LT(error.size(), 200u) << key;
    }
}

TEST(RemoteConfigAuthoringTest, GenerateJSONWritesEachRecordsDefaults) {
    // No engine, scene or Configure call is involved: GenerateJSON works on a bare controller and
    // fills its text fields from new records.
    RemoteConfigController controller;
    controller.GenerateJSON();
    EXPECT_EQ(controller.QualitySwitchJSON, R"({"IsOn":true,"SmplSz":64,"SmplCnt":3,"DnIndx":4,"MinIndx":6,"FPS":60})");
    EXPECT_EQ(controller.RewardsJSON, R"({"HbC":1000,"HbXp":1000,"HbSc":650,"Dst":3000,"CCl":1000,"FdXp":1000})");
    EXPECT_EQ(controller.DefaultTracksJSON, R"({"TrackNames":["Midday Highway"]})");
}

}  // namespace
}  // namespace sr
