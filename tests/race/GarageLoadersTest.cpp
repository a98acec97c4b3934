/*
 * Presses the garage's two start buttons and follows each to the loaded scene. A button reports
 * its context and flow through hooks, opens the track selection and waits; only the answer to that
 * callback brings the interstitial step and then the race loader. The hooks write into a shared
 * fixture, whose lists and strings show the order of the steps. The battle button also has rivals
 * drawn by the meetup manager, while the free drive leaves it alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "matchmaking/MeetupConfigManager.h"
#include "matchmaking/MeetupManager.h"
#include "matchmaking/OpponentCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "race/FreeDriveLoader.h"
#include "race/RaceLoader.h"
#include "race/RandomBattleLoader.h"

namespace sr {
namespace {

/// A garage scene with the race loader behind a stand-in interstitial step (which, as
/// the real one does when no ad is due, goes straight on to the loader) and a track
/// selection that keeps the callback it is given, to answer it or not.
struct GarageButtons : ::testing::Test {
    test::TempFolder folder;
    PrefStore store{folder.Path() / "prefs.db"};
    CarList catalogue = test::DenseCatalogue();
    MeetupConfigManager config;
    Random random{3};
    // Built from the members above it, so they have to be declared first.
    MeetupManager meetup{config, catalogue, store, random};
    Engine engine{EngineOptions{.seed = 1, .headlessFrameMicros = 20000}};
    std::string loaded;
    std::vector<std::string> calls;
    std::vector<RaceMode> modesOpened;
    std::function<void(const std::string&)> pendingSelection;
    RaceLoader* raceLoader = nullptr;

    // The lambdas keep a pointer to the fixture, and raceLoader is read when the interstitial step
    // runs, not when the hooks are made.
    GarageRaceHooks Hooks() {
        GarageRaceHooks hooks;
        hooks.setInterstitialContext = [this](bool preRace, bool battle) {
            calls.push_back(std::string("context ") + (preRace ? "pre-race" : "after") +
                            (battle ? " battle" : " free drive"));
        };
        hooks.recordUserFlow = [this](const std::string& name) { calls.push_back("flow " + name); };
        hooks.openTrackSelection = [this](RaceMode mode, std::function<void(const std::string&)> done) {
            modesOpened.push_back(mode);
            pendingSelection = std::move(done);
        };
        hooks.showInterstitial = [this] {
            calls.push_back("interstitial");
            raceLoader->LoadRace();
        };
        return hooks;
    }

    // Both scenes do nothing but note their own name, so the loaded string tells which one was
    // reached, and it stays empty if none was.
    GarageButtons() {
        for (const char* scene : {"Canyon Ring_PreRace", "Canyon Ring_FreeDrive"}) {
            engine.scenes().RegisterScene(scene, [this, scene](Scene&) { loaded = scene; });
        }
        meetup.SetPlayersCar(test::PlayerRated(catalogue, 500));
        raceLoader = &engine.scenes().activeScene().CreateGameObject("RaceLoader").AddComponent<RaceLoader>();
        raceLoader->closeShutter = false;
        engine.RunFrames(1);
    }

    // Answers the selection as a player would. Without an open selection the assertion leaves this
    // helper before an empty function is called.
    void Choose(const std::string& track) {
        ASSERT_TRUE(pendingSelection);
        pendingSelection(track);
        engine.RunFrames(10);  // past the loader's delay
    }
};

// Pressing the button alone must not draw rivals or show the interstitial; both wait for the
// track. That is why the exact list of calls and the missing setup state are checked before
// Choose, and again after it.
TEST_F(GarageButtons, HighwayBattleDrawsRivalsAndLoadsThePreRaceSceneBehindTheInterstitial) {
    auto& button =
        engine.scenes().activeScene().CreateGameObject("Battle").AddComponent<RandomBattleLoader>();
    button.raceLoader = raceLoader;
    button.meetupManager = &meetup;
    button.hooks = Hooks();
    ASSERT_EQ(meetup.GetSetupStateAtIndex(-1), nullptr);  // no rivals before a track is chosen

    button.LoadBattle();
    EXPECT_EQ(calls, (std::vector<std::string>{"context pre-race battle", "flow UserFlow:HighwayBattle"}));
    EXPECT_EQ(modesOpened, std::vector<RaceMode>{RaceMode::HighwayBattle});
    EXPECT_EQ(meetup.GetSetupStateAtIndex(-1), nullptr);
    Choose("Canyon Ring_PreRace");
    EXPECT_NE(meetup.GetSetupStateAtIndex(-1), nullptr);
    EXPECT_EQ(calls.back(), "interstitial");
    EXPECT_EQ(loaded, "Canyon Ring_PreRace");
}

TEST_F(GarageButtons, FreeDriveLoadsItsSceneWithoutRivals) {
    auto& button = engine.scenes().activeScene().CreateGameObject("Free").AddComponent<FreeDriveLoader>();
    button.raceLoader = raceLoader;
    button.hooks = Hooks();
    button.LoadRace();
    EXPECT_EQ(calls, (std::vector<std::string>{"context pre-race free drive", "flow UserFlow:FreeDrive"}));
    EXPECT_EQ(modesOpened, std::vector<RaceMode>{RaceMode::FreeDrive});
    Choose("Canyon Ring_FreeDrive");
    // Still null after the track was chosen, where the battle has its rivals.
    EXPECT_EQ(meetup.GetSetupStateAtIndex(-1), nullptr);
    EXPECT_EQ(loaded, "Canyon Ring_FreeDrive");
}

TEST_F(GarageButtons, BackingOutOfTheTrackSelectionKeepsTheSceneNameAndLoadsNothing) {
    auto& button =
        engine.scenes().activeScene().CreateGameObject("Battle").AddComponent<RandomBattleLoader>();
    button.raceLoader = raceLoader;
    button.meetupManager = &meetup;
    button.hooks = Hooks();
    // A recognisable name set beforehand: if the button wrote a scene name before the selection
    // was answered, it would be overwritten and the check below would fail.
    raceLoader->SceneName = "earlier";
    button.LoadBattle();
    pendingSelection = nullptr;  // the player backs out: the selection drops its callback
    engine.RunFrames(10);
    EXPECT_EQ(raceLoader->SceneName, "earlier");
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "interstitial"), 0);
}

}  // namespace
}  // namespace sr
