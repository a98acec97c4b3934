#include <gtest/gtest.h>

#include "ads/AdFrequencyManager.h"
#include "ads/AdsController.h"
#include "ads/InterstitialShowController.h"
#include "ads/LocalAdScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/services/LocalAdMediationService.h"
#include "race/GamePauseController.h"
#include "race/RaceMenuController.h"
#include "race/RaceResultController.h"

namespace sr {
namespace {

LocalAdNetworkSettings QuickAds() {
    LocalAdNetworkSettings s;
    s.fill = true;
    s.loadSeconds = 0.0f;
    s.interstitialSeconds = 1.0f;
    return s;
}

/// A battle's end card on the keys, with the game's own ad card over it and the
/// post-race interstitial due at its next chance: R leaves through the ad.
class EndCardKeys : public ::testing::Test {
protected:
    EndCardKeys() : network(engine.mainThread(), engine.time(), QuickAds()) {
        Log::SetConsoleEnabled(false);
        engine.AddSystem(input);
        Scene& scene = engine.scenes().activeScene();
        adCard = &LocalAdScreen::Build(scene, network);
        ads = &scene.CreateGameObject("AdsController").AddComponent<AdsController>();
        ads->Configure(&network, nullptr, &frequency, {"key", "0a1b2c3d4e5f6a7b", "7b6a5f4e3d2c1b0a", "local"});
        ads->ManualAwake(true);
        // The third chance after a battle, and more than the interval since the last ad.
        frequency.realtimeSinceStartup = [this] { return engine.time().unscaledTime(); };
        frequency.postHBInterCount = frequency.postHBInterFreq - 1;
        frequency.lastTimeShown = -2.0f * frequency.minInterval;

        GameObject& host = scene.CreateGameObject("Results");
        results = &host.AddComponent<RaceResultController>();
        interstitial = &host.AddComponent<InterstitialShowController>();
        interstitial->isPreRace = false;
        interstitial->isHighwayBattle = true;
        interstitial->adFreqManager = &frequency;
        interstitial->adsController = ads;
        menu = &host.AddComponent<RaceMenuController>();
        menu->results = results;
        menu->input = &input;
        menu->endCard = &scene.CreateGameObject("EndCard");
        menu->onRaceAgain = [this] {
            ++raceAgainCalls;
            interstitial->ShowInterThen([this] { ++leftThroughAd; });
        };
        menu->onQuit = [this] { ++quitCalls; };

        for (int i = 0; i < 100 && !ads->IsInterstitialReady(); ++i) engine.RunFrames(1);
        results->result = RaceResultController::Result{true, false, 1200};
        RunSeconds(GamePauseController::kEndRaceRamp + 0.1f);
    }
    ~EndCardKeys() override {
        engine.scenes().UnloadAll();  // the card lets go of the network before it goes
        Log::SetConsoleEnabled(true);
    }

    void RunSeconds(float seconds) { engine.RunFrames(static_cast<int>(seconds / 0.02f) + 1); }
    void Tap(Key key) {
        source.KeyDown(key);
        source.KeyUp(key, 1);
        engine.RunFrames(2);
    }

    ScriptedInputSource source;
    InputSystem input{source};
    Engine engine;
    LocalAdMediationService network;
    AdFrequencyManager frequency;
    LocalAdScreen* adCard = nullptr;
    AdsController* ads = nullptr;
    RaceResultController* results = nullptr;
    InterstitialShowController* interstitial = nullptr;
    RaceMenuController* menu = nullptr;
    int raceAgainCalls = 0;
    int quitCalls = 0;
    int leftThroughAd = 0;
};

// While the after-race ad holds the screen, R and Q are not the end card's: they
// neither start another race nor quit under the ad; once it closes they are again.
TEST_F(EndCardKeys, WhileTheAfterRaceAdShowsRAndQDoNothing) {
    ASSERT_TRUE(ads->IsInterstitialReady());
    ASSERT_TRUE(menu->endCardShown());
    Tap(Key::R);
    ASSERT_EQ(raceAgainCalls, 1);
    ASSERT_TRUE(adCard->isShowing()) << "the post-race ad is due: third chance, interval passed";
    ASSERT_TRUE(interstitial->showing());

    for (Key key : {Key::Q, Key::R, Key::Q}) Tap(key);
    EXPECT_EQ(raceAgainCalls, 1);
    EXPECT_EQ(quitCalls, 0);
    EXPECT_TRUE(adCard->isShowing()) << "R and Q are not the ad card's keys either";
    EXPECT_EQ(leftThroughAd, 0);

    RunSeconds(QuickAds().interstitialSeconds + 0.1f);
    adCard->Close();
    engine.RunFrames(2);  // the keys come back the frame after the card goes
    EXPECT_FALSE(adCard->isShowing());
    EXPECT_EQ(leftThroughAd, 1) << "the race goes on after the ad";
    Tap(Key::Q);
    EXPECT_EQ(quitCalls, 1) << "with the ad gone the keys are the card's again";
}

}  // namespace
}  // namespace sr
