/*
 * Runs the ads controller against the local ad network and its on-screen card, stepping an engine
 * frame by frame so that loads, retries and countdowns play out in simulated time. The rig builds
 * engine, network, card and controller and runs the first frames; a test then changes the
 * network's settings, shows an ad, waits with a condition and a time limit, and closes the card.
 * The groups cover the retry back-off, the interstitial callbacks, payment for rewarded videos,
 * revenue reports, consent, and the card's input and allocations. Tests that pay out or report
 * revenue read the result back from a scratch store or from files written by the local services.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdFrequencyManager.h"
#include "ads/AdsController.h"
#include "ads/LocalAdScreen.h"
#include "ads/CashForVideo.h"
#include "ads/GemsForVideo.h"
#include "analytics/AnalyticsController.h"
#include "analytics/AnalyticsReporter.h"
#include "analytics/UserFlowManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/services/LocalAdMediationService.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalAttributionService.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "progression/PlayerCreditsData.h"
#include "support/AllocationCounter.h"

namespace sr {
namespace {

/// An ads controller on the local network with its ad card, on simulated time.
class AdsRig {
public:
    // Leaves the controller past its start-up: after the two frames at the end the SDK is ready
    // and the first load has been requested. A test that needs to act before that point, as the
    // second half of the consent test does, has to build the parts itself.
    explicit AdsRig(LocalAdNetworkSettings settings, bool consent = true, AnalyticsController* analytics = nullptr,
                    IAttributionService* attribution = nullptr)
        : network(engine.mainThread(), engine.time(), settings) {
        Log::SetConsoleEnabled(false);
        Scene& scene = engine.scenes().activeScene();
        screen = &LocalAdScreen::Build(scene, network);
        ads = &scene.CreateGameObject("AdsController").AddComponent<AdsController>();
        // The first ad unit is the interstitial's and the second the rewarded video's; the revenue
        // test reads both back from the reports, together with the last string as the platform
        // name. Configure and SetAttribution come before ManualAwake, which sets the start-up
        // going.
        ads->Configure(&network, analytics, &frequency, {"key", "0a1b2c3d4e5f6a7b", "7b6a5f4e3d2c1b0a", "local"});
        ads->SetAttribution(attribution);
        ads->ManualAwake(consent);
        engine.RunFrames(2);
    }
    ~AdsRig() {
        engine.scenes().UnloadAll();  // the card lets go of the network before it goes
        Log::SetConsoleEnabled(true);
    }
    /// Runs frames until `done` holds or `seconds` of simulated time have passed.
    template <typename F>
    bool RunUntil(F done, float seconds) {
        // One frame is 0.02 s, so a limit of 2 s gives about 101 frames. The added frame makes up
        // for the fraction the cast cuts off.
        const int frames = static_cast<int>(seconds / 0.02f) + 1;
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            engine.RunFrames(1);
        }
        // The loop tests before each frame, so this last look catches a condition that the final
        // frame made true. Called with a condition that is never true, the function is a plain
        // wait.
        return done();
    }
    float Now() const { return engine.time().unscaledTime(); }

    // The engine stays first: the network's constructor takes its main-thread queue and clock.
    // Members are destroyed in reverse order, so the network and the frequency manager go before
    // the engine, which is why the destructor empties the scenes itself.
    Engine engine;
    LocalAdMediationService network;
    AdFrequencyManager frequency;
    LocalAdScreen* screen = nullptr;
    AdsController* ads = nullptr;
};

// The waits in the tests are fitted to these lengths: an interstitial holds its card for 1 s, so 2
// s is enough to see it become closable, and a video runs 3 s, so 2 s stops short of its end and 4
// s goes past it.
LocalAdNetworkSettings Network(bool fill, float loadSeconds = 0.0f) {
    LocalAdNetworkSettings s;
    s.fill = fill;
    s.loadSeconds = loadSeconds;
    s.interstitialSeconds = 1.0f;
    s.rewardedSeconds = 3.0f;
    return s;
}

// The delay is 2 to the power of the attempt, held at 64 from the sixth on. Attempt 50 stands far
// past the cap, where plain doubling would no longer fit a 32-bit integer.
TEST(AdsRetry, RetryDelaysDoubleUpToSixtyFourSeconds) {
    const struct {
        int attempt;
        float seconds;
    } table[] = {{1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 32}, {6, 64}, {7, 64}, {50, 64}};
    for (const auto& row : table) EXPECT_EQ(AdsController::RetryDelaySeconds(row.attempt), row.seconds) << row.attempt;
}

// Nine requests give eight gaps, the first request being the one made during the rig's start-up.
// The 70 s limit has to stay above the longest delay of 64 s, and the 0.05 s tolerance allows for
// times being read on whole frames of 0.02 s.
TEST(AdsRetry, FailedLoadsRetryAfterTheBackOffAndASuccessResetsIt) {
    AdsRig rig(Network(false));
    // Each failure schedules the next attempt; note the real time of every load request.
    std::vector<float> requests{rig.Now()};
    int seen = rig.network.loadRequests(AdFormat::Interstitial);
    ASSERT_EQ(seen, 1) << "the controller loads once the SDK is ready";
    while (requests.size() < 9) {
        ASSERT_TRUE(rig.RunUntil([&] { return rig.network.loadRequests(AdFormat::Interstitial) > seen; }, 70.0f))
            << "no retry after attempt " << requests.size();
        seen = rig.network.loadRequests(AdFormat::Interstitial);
        requests.push_back(rig.Now());
    }
    const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(requests[i + 1] - requests[i], expected[i], 0.05f) << "gap after failure " << i + 1;
    // Eight failures have been counted at this point: the ninth request has gone out, but its
    // result has not been handled yet.
    EXPECT_EQ(rig.ads->interRetryAttempt, 8);
    EXPECT_FALSE(rig.ads->IsInterstitialReady());

    // The network fills again: the next attempt loads and the back-off starts from 2 s.
    rig.network.settings().fill = true;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.ads->IsInterstitialReady(); }, 70.0f));
    EXPECT_EQ(rig.ads->interRetryAttempt, 0);
    // Switched off again while an interstitial is already loaded: that one can still be shown, but
    // the reload after its close fails. This is the first failure since the reset, so the delay
    // has to be 2 s, not 64 s.
    rig.network.settings().fill = false;
    bool closed = false;
    rig.ads->ShowInterstitial([&] { closed = true; }, [] {});
    ASSERT_TRUE(rig.RunUntil([&] { return rig.screen->canClose(); }, 2.0f));
    rig.screen->Close();
    rig.engine.RunFrames(2);  // the close reloads, which fails
    EXPECT_TRUE(closed);
    // Counted after the failed reload, so that the wait below ends on the retry and not on the
    // reload itself.
    seen = rig.network.loadRequests(AdFormat::Interstitial);
    const float failedAt = rig.Now();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.network.loadRequests(AdFormat::Interstitial) > seen; }, 5.0f));
    EXPECT_NEAR(rig.Now() - failedAt, 2.0f, 0.1f);
}

// The first show finds nothing loaded and must call its failure callback before returning. The
// second uses the ad brought by the retry, due about 2 s after the failed first load and so within
// the 5 s limit.
TEST(AdsInterstitial, NoneReadyFailsAtOnceAndTheCloseWaitsForTheTimer) {
    AdsRig rig(Network(false));
    int failed = 0;
    int closed = 0;
    rig.ads->ShowInterstitial([&] { ++closed; }, [&] { ++failed; });
    EXPECT_EQ(failed, 1) << "no interstitial loaded: the flow goes on at once";

    rig.network.settings().fill = true;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.ads->IsInterstitialReady(); }, 5.0f));
    rig.ads->ShowInterstitial([&] { ++closed; }, [&] { ++failed; });
    rig.engine.RunFrames(1);
    ASSERT_TRUE(rig.screen->isShowing());
    // This close comes one frame into the 1 s timer and must be ignored. The close callback is
    // counted only at the end, where a total of 1 shows that just the later close took effect.
    rig.screen->Close();
    EXPECT_TRUE(rig.screen->isShowing()) << "CLOSE opens only when the timer has run out";
    ASSERT_TRUE(rig.RunUntil([&] { return rig.screen->canClose(); }, 2.0f));
    rig.screen->Close();
    rig.engine.RunFrames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(failed, 1) << "the first request's failure callback is not called again";
}

/// The cash panel on the rig's controller, paying into a wallet of a scratch store.
struct CashPanel {
    // The object is inactive while the panel is added and its pointers are set, so the panel does
    // not become active before it has its controller, frequency manager and wallet. The new save
    // starts with 25000 cash, so one reward of 5000 makes 30000.
    explicit CashPanel(AdsRig& rig, PrefStore& store) : wallet(store) {
        wallet.CreateNewSave();
        GameObject& object = rig.engine.scenes().activeScene().CreateGameObject("CashForVideo");
        object.SetActive(false);
        panel = &object.AddComponent<CashForVideo>();
        panel->adsController = rig.ads;
        panel->adFrequencyManager = &rig.frequency;
        panel->cashWallet = &wallet;
        object.SetActive(true);
    }
    PlayerCreditsData wallet;
    CashForVideo* panel = nullptr;
};

// Unlike an interstitial, a video can be closed before its end; doing so gives up the reward. The
// load time of 0.5 s makes the second video a real wait after the first is closed.
TEST(RewardedVideo, PaysOnlyWhenWatchedToTheEnd) {
    test::TempFolder folder;
    PrefStore store(PrefStore::FileIn(folder.Path()));
    AdsRig rig(Network(true, 0.5f));
    CashPanel cash(rig, store);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.ads->IsRewardedReady(); }, 2.0f));

    // Skipped a second before its end: nothing is paid, and the panel waits for the next video.
    cash.panel->ShowRewardedAd();
    ASSERT_TRUE(rig.screen->isShowing());
    // About 2 s of the 3 s video pass here, so the close below comes before the reward is due.
    rig.RunUntil([] { return false; }, 2.0f);
    rig.screen->Close();
    rig.engine.RunFrames(1);
    EXPECT_EQ(store.GetInt("playerCash"), 25000);
    EXPECT_EQ(cash.panel->rewardsPaid, 0);

    // Watched to its end: paid once, stored at once, however long the card then stays up.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.ads->IsRewardedReady(); }, 2.0f));
    cash.panel->ShowRewardedAd();
    // Runs 2 s past the video's end with the card still open. The cash is checked before the close
    // and again after it, so a reward paid on closing, or paid twice, would show.
    rig.RunUntil([] { return false; }, 5.0f);
    EXPECT_EQ(store.GetInt("playerCash"), 30000);
    rig.screen->Close();
    rig.engine.RunFrames(1);
    EXPECT_EQ(store.GetInt("playerCash"), 30000);
    EXPECT_EQ(cash.panel->rewardsPaid, 5000);
}

TEST(RewardedVideo, OnlyTheLastRequestIsPaidAndOnce) {
    test::TempFolder folder;
    PrefStore store(PrefStore::FileIn(folder.Path()));
    AdsRig rig(Network(true));
    CashPanel first(rig, store);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.ads->IsRewardedReady(); }, 1.0f));
    int earlier = 0;
    rig.ads->ShowRewarded([&] { ++earlier; });  // shown; its completion is replaced below
    rig.ads->ShowRewarded([&] { first.panel->RewardPlayer(); });  // none ready now: only registers
    // Long enough for the 3 s video to finish. The total of 30000 is the opening 25000 plus a
    // single 5000, paid through the second callback although the video was started by the first
    // request.
    rig.RunUntil([] { return false; }, 4.0f);
    rig.screen->Close();
    rig.engine.RunFrames(2);
    EXPECT_EQ(earlier, 0) << "a replaced completion is never called";
    EXPECT_EQ(store.GetInt("playerCash"), 30000);
}

/// Every line of a JSON-lines file, parsed; a line that is not an object fails the test.
std::vector<nlohmann::ordered_json> JsonLines(const std::filesystem::path& file) {
    // The ordered JSON type keeps the keys as they stand in the file, which the revenue test
    // relies on when it compares their order.
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // With exceptions turned off, a broken line comes back as a discarded value, which is not
        // an object, so the check below reports the line's text instead of the parser throwing.
        nlohmann::ordered_json event = nlohmann::ordered_json::parse(line, nullptr, false);
        EXPECT_TRUE(event.is_object()) << line;
        lines.push_back(std::move(event));
    }
    return lines;
}

// Two engines run side by side, and each moves only when its own RunFrames is called: the services
// engine carries analytics, the rig's engine the ads. Attribution gets its consent and is started
// before the rig exists, so it is running when the first ad is shown.
TEST(AdsRevenue, EveryPaidImpressionReachesAnalyticsAndAttribution) {
    test::TempFolder folder;
    PrefStore store(PrefStore::FileIn(folder.Path()));
    Engine services;  // the analytics SDK's own main-thread queue
    LocalAnalyticsService analytics(services.mainThread(), folder.Path() / "analytics.jsonl");
    analytics.SetClock([] { return 1000LL; });
    LocalAttributionService attribution(folder.Path() / "attribution.jsonl");
    attribution.SetConsent(true);
    attribution.Initialize("attribution-developer-key");
    attribution.Start();
    UserFlowManager userFlow(store, analytics, attribution);
    AnalyticsReporter reporter(userFlow);

    LocalAdNetworkSettings settings = Network(true);
    settings.interstitialRevenue = 0.25;
    settings.rewardedRevenue = 1.5;
    auto& controller = services.scenes().activeScene().CreateGameObject("Analytics").AddComponent<AnalyticsController>();
    controller.Configure(&analytics, &store, &userFlow, &reporter);
    controller.SetConsentGiven(true);
    AdsRig rig(settings, true, &controller, &attribution);
    services.RunFrames(2);  // analytics, started by the ads controller, becomes ready
    ASSERT_TRUE(controller.IsInitialized());

    ASSERT_TRUE(rig.RunUntil([&] { return rig.ads->IsInterstitialReady() && rig.ads->IsRewardedReady(); }, 2.0f));
    rig.ads->ShowInterstitial({}, {});
    rig.engine.RunFrames(2);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.screen->canClose(); }, 2.0f));
    rig.screen->Close();
    rig.engine.RunFrames(2);
    // The video is closed after two frames, long before its reward, and its revenue is still
    // expected in both files: the report depends on the impression, not on watching to the end.
    rig.ads->ShowRewarded({});
    rig.engine.RunFrames(2);
    rig.screen->Close();
    rig.engine.RunFrames(2);

    std::vector<std::string> impressions;
    for (const auto& event : JsonLines(folder.Path() / "analytics.jsonl")) {
        if (event["event"] != "ad_impression") continue;
        std::string keys;
        for (const auto& item : event.items()) keys += item.key() + " ";
        EXPECT_EQ(keys, "event ad_platform ad_source ad_unit_name ad_format value currency ts ");
        // std::to_string writes six decimals, so 0.25 becomes 0.250000. Both revenues are exact in
        // binary, which keeps the text comparison free of rounding.
        impressions.push_back(event["ad_platform"].get<std::string>() + " " + event["ad_unit_name"].get<std::string>() +
                              " " + event["ad_format"].get<std::string>() + " " +
                              std::to_string(event["value"].get<double>()) + " " + event["currency"].get<std::string>());
    }
    EXPECT_EQ(impressions, (std::vector<std::string>{"local 0a1b2c3d4e5f6a7b INTER 0.250000 USD",
                                                     "local 7b6a5f4e3d2c1b0a REWARDED 1.500000 USD"}));
    std::vector<std::string> revenues;
    for (const auto& event : JsonLines(folder.Path() / "attribution.jsonl")) {
        if (event["event"] != "ad_revenue") continue;
        revenues.push_back(event["mediation"].get<std::string>() + " " + event["currency"].get<std::string>() + " " +
                           event["values"]["ad_unit"].get<std::string>() + " " +
                           event["values"]["ad_type"].get<std::string>());
    }
    EXPECT_EQ(revenues, (std::vector<std::string>{"local USD 0a1b2c3d4e5f6a7b INTER",
                                                  "local USD 7b6a5f4e3d2c1b0a REWARDED"}));
    // The analytics controller lives in this engine's scene and holds pointers to the service,
    // store, user flow and reporter. Those locals were declared after the engine and are destroyed
    // before it, so the scene is emptied while they still exist.
    services.scenes().UnloadAll();
}

TEST(AdsConsent, ANewAnswerReachesTheSdkAtOnceOrWhenItIsReady) {
    AdsRig rig(Network(true), /*consent=*/false);
    ASSERT_TRUE(rig.ads->IsSdkInitialized());
    EXPECT_FALSE(rig.network.HasUserConsent());
    rig.ads->SetConsentGiven(true);
    EXPECT_TRUE(rig.ads->isConsentGiven());
    EXPECT_TRUE(rig.network.HasUserConsent()) << "a running SDK hears the new answer at once";
    rig.ads->SetConsentGiven(false);
    EXPECT_FALSE(rig.ads->isConsentGiven());
    EXPECT_FALSE(rig.network.HasUserConsent());

    // An answer changed before the SDK is ready is the one it gets when it is.
    Engine engine;
    // Built without the rig, whose constructor already runs the frames that make the SDK ready.
    // Here no frame runs until the answer has changed from no to yes.
    LocalAdMediationService network(engine.mainThread(), engine.time(), Network(true));
    AdFrequencyManager frequency;
    auto& ads = engine.scenes().activeScene().CreateGameObject("AdsController").AddComponent<AdsController>();
    ads.Configure(&network, nullptr, &frequency, {"key", "0a1b2c3d4e5f6a7b", "7b6a5f4e3d2c1b0a", "local"});
    ads.ManualAwake(false);
    ads.SetConsentGiven(true);
    engine.RunFrames(2);
    ASSERT_TRUE(ads.IsSdkInitialized());
    EXPECT_TRUE(network.HasUserConsent());
}

/// A pad's button pressed and released over two frames.
void Tap(ScriptedInputSource& pad, GamepadButton button, Engine& engine) {
    pad.GamepadButton(1, button, true);
    engine.RunFrames(1);
    pad.GamepadButton(1, button, false);
    engine.RunFrames(1);
}

TEST(AdCard, ItsFramesAllocateNothingWhileItsCountdownShowsTheSameSecond) {
    AdsRig rig(Network(true));
    for (const bool rewarded : {true, false}) {
        ASSERT_TRUE(rig.RunUntil([&] { return rig.ads->IsInterstitialReady() && rig.ads->IsRewardedReady(); }, 2.0f));
        if (rewarded) rig.ads->ShowRewarded([] {});
        else rig.ads->ShowInterstitial([] {}, {});
        // Two frames let the card open and lay out its first text before counting starts. With the
        // 20 counted frames that makes 0.44 s, still inside the first second, so the countdown
        // text has no reason to change.
        rig.engine.RunFrames(2);
        ASSERT_TRUE(rig.screen->isShowing());
        const std::size_t before = testing::AllocationCount();
        rig.engine.RunFrames(20);  // 0.4 s, within the card's first second
        EXPECT_EQ(testing::AllocationCount() - before, 0u) << (rewarded ? "rewarded video" : "interstitial");
        // The card is closed on each pass so that the ad just shown is loaded again; the wait at
        // the top of the loop needs both kinds ready.
        ASSERT_TRUE(rig.RunUntil([&] { return rig.screen->canClose(); }, 2.0f));
        rig.screen->Close();
        rig.engine.RunFrames(2);
    }
}

TEST(AdCard, ThePadAndTheKeysCloseItAndNothingBehindItHearsThem) {
    AdsRig rig(Network(true));
    ScriptedInputSource source;
    InputSystem input(source);
    rig.engine.AddSystem(input);
    source.GamepadAdded(1);
    // What a screen behind the card sees of the keys, frame by frame, through the
    // actions it looked up once (as the race's input listeners do at their start).
    struct Behind : Component {
        const InputAction* submit = nullptr;
        const InputAction* cancel = nullptr;
        int heard = 0;
        // Both pointers are read unchecked, so they have to be set before the next frame runs.
        // Each action pressed in a frame adds one, so a single tap raises the count by 1.
        void Update() override { heard += (submit->WasPressedThisFrame() ? 1 : 0) + (cancel->WasPressedThisFrame() ? 1 : 0); }
    };
    auto& behind = rig.engine.scenes().activeScene().CreateGameObject("Behind").AddComponent<Behind>();
    behind.submit = input.action("Submit");
    behind.cancel = input.action("Cancel");
    ASSERT_TRUE(rig.RunUntil([&] { return rig.ads->IsInterstitialReady() && rig.ads->IsRewardedReady(); }, 2.0f));

    int closed = 0;
    rig.ads->ShowInterstitial([&] { ++closed; }, {});
    rig.engine.RunFrames(1);
    // The two taps take four frames, about 0.08 s, well within the 1 s timer, so neither could
    // close the card even if the focus were already shown.
    Tap(source, GamepadButton::B, rig.engine);  // back before the timer has run out: nothing
    Tap(source, GamepadButton::A, rig.engine);  // the first press only shows the focus
    EXPECT_TRUE(rig.screen->isShowing());
    EXPECT_TRUE(rig.screen->focusShown());
    ASSERT_TRUE(rig.RunUntil([&] { return rig.screen->canClose(); }, 2.0f));
    // The card closes while the button is still down, and the frames that follow run with the
    // screen behind it back in charge. The count must stay at 0: a press that began on the card is
    // not passed on when the card goes.
    source.GamepadButton(1, GamepadButton::A, true);  // held down past the card's end
    rig.engine.RunFrames(4);
    source.GamepadButton(1, GamepadButton::A, false);
    rig.engine.RunFrames(1);
    EXPECT_FALSE(rig.screen->isShowing());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(behind.heard, 0) << "the presses on the card reached the screen behind it";
    // The card has to give the actions back when it closes; otherwise the tap below would not
    // reach the screen behind.
    EXPECT_FALSE(input.actionsTaken());
    Tap(source, GamepadButton::A, rig.engine);
    EXPECT_EQ(behind.heard, 1) << "once the card is gone the keys are the screens' again";

    // A video: Esc is back, which skips it without its reward.
    bool paid = false;
    rig.ads->ShowRewarded([&] { paid = true; });
    rig.engine.RunFrames(1);
    ASSERT_TRUE(rig.screen->isShowing());
    source.KeyDown(Key::Escape);
    rig.engine.RunFrames(1);
    source.KeyUp(Key::Escape);
    // Waits past the 3 s the video would have lasted, so a reward still pending after the skip
    // would have been paid by now.
    rig.RunUntil([] { return false; }, 4.0f);
    EXPECT_FALSE(rig.screen->isShowing());
    EXPECT_FALSE(paid);
    EXPECT_EQ(behind.heard, 1);
    // The input system is declared after the rig and destroyed before it, so it is taken off the
    // engine while both still exist.
    rig.engine.RemoveSystem(input);
}

}  // namespace
}  // namespace sr
