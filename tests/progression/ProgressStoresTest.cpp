/*
 * Checks the player's progress that is kept in a PrefStore (win streak, owned tracks and milestone
 * rings) together with the displays that show it. The fixtures share a store in a temporary
 * folder. Tests go through it in both directions: they read keys back to see what was saved, and
 * write keys directly to set up a state. For the displays, the data changes first, then an update
 * call starts the bars either at once or over a duration, and running engine frames moves them on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/JsonHelper.h"
#include "config/DefaultTracksConfig.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/DefaultTracksList.h"
#include "progression/MilestoneDisplayController.h"
#include "progression/PlayersTrackInventory.h"
#include "progression/TrackDatabase.h"
#include "progression/TrackMilestoneDisplayController.h"
#include "progression/TrackMilestoneList.h"
#include "progression/WinStreakData.h"
#include "progression/WinStreakDisplayController.h"

namespace sr {
namespace {

class ProgressStores : public ::testing::Test {
protected:
    // Keeps log output off the console during a test; TearDown switches it on again for the tests
    // that follow.
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    // Declared before the store, which needs its path. Members are destroyed in reverse, so the
    // store goes before its folder.
    test::TempFolder folder;
    PrefStore store{PrefStore::FileIn(folder.Path())};
};

// --- win streak ---

TEST_F(ProgressStores, StreakGemsComeAtTheThirdAndFifthWinOfEveryRun) {
    WinStreakData streak(store);
    EXPECT_EQ(streak.GetCurrentWinStreak(), 0);
    // Gems added by wins 1 to 10.
    const std::vector<int> added{0, 0, 3, 0, 5, 0, 0, 3, 0, 5};
    for (std::size_t i = 0; i < added.size(); ++i) {
        // Without the reset the gems would add up, and a single win's share could not be read.
        streak.ResetReward();
        streak.AddWin();
        // The pattern repeats every five wins: win 8 is the third of the second run and win 10 its
        // fifth.
        EXPECT_EQ(streak.GetCurrentReward(), added[i]) << "win " << i + 1;
        EXPECT_EQ(store.GetInt("currentWinStreak"), static_cast<int>(i) + 1);
    }
    // Unpaid gems add up; a loss ends the streak and leaves them waiting.
    streak.AddWin();
    streak.AddWin();
    streak.AddWin();
    // The 5 from win 10 was not reset. Wins 11 to 13 add 3, as the thirteenth is the third of its
    // run.
    EXPECT_EQ(streak.GetCurrentReward(), 5 + 3);
    streak.AddLose();
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(store.GetInt("currentWinStreak", -1), 0);
    EXPECT_EQ(streak.GetCurrentReward(), 8);
    // Every read goes to the store.
    store.SetInt("currentWinStreak", 4);
    EXPECT_EQ(streak.GetCurrentWinStreak(), 4);
}

class WinStreakBars : public ProgressStores {
protected:
    WinStreakBars() {
        display.currentWinStreakData = &streak;
        // The bars then move only when a test calls UpdateWinStreaks.
        display.AutoUpdateOnStart = false;
    }
    std::vector<float> Fills() const {
        std::vector<float> fills;
        for (int i = 0; i < WinStreakDisplayController::BarCount; ++i) fills.push_back(display.BarFill(i));
        return fills;
    }

    Engine engine;
    WinStreakData streak{store};
    WinStreakDisplayController& display =
        engine.scenes().activeScene().CreateGameObject("streak").AddComponent<WinStreakDisplayController>();
};

TEST_F(WinStreakBars, InstantBarsAndLabels) {
    // There are five bars and they start over after each full run: a streak of 5 or 10 shows all
    // five, and 6 shows one.
    struct Case {
        int streak;
        int fullBars;
        const char* label;
    } cases[] = {{0, 0, "Win Streak"},    {1, 1, "1 Win!"},         {4, 4, "4 Win Streak!"},
                 {5, 5, "5 Win Streak!"}, {6, 1, "6 Win Streak!"}, {10, 5, "10 Win Streak!"}};
    for (const Case& c : cases) {
        store.SetInt("currentWinStreak", c.streak);
        // An instant update, so the bars can be compared without running a frame.
        display.UpdateWinStreaks(true, 0.0f);
        std::vector<float> expected(5, 0.0f);
        for (int i = 0; i < c.fullBars; ++i) expected[static_cast<std::size_t>(i)] = 1.0f;
        EXPECT_EQ(Fills(), expected) << "streak " << c.streak;
        EXPECT_EQ(display.LabelText(), c.label);
        EXPECT_EQ(display.CurrentWinStreak, c.streak);
    }
}

TEST_F(WinStreakBars, ANewWinFillsItsBarAndALostStreakDrains) {
    store.SetInt("currentWinStreak", 2);
    display.UpdateWinStreaks(true, 0.0f);
    streak.GetCurrentWinStreak();
    streak.AddWin();
    display.UpdateWinStreaks(false, 2.0f);
    EXPECT_EQ(display.LabelText(), "3 Win Streak!");
    // 50 frames make a second here, so the two-second fill is a quarter of its time in.
    engine.RunFrames(25);  // half a second of two
    EXPECT_EQ(display.BarFill(1), 1.0f);
    // Bar 2 belongs to the third win. It is on its way while its neighbours stay put: the one
    // before full, the next empty.
    EXPECT_GT(display.BarFill(2), 0.3f);
    EXPECT_LT(display.BarFill(2), 1.0f);
    EXPECT_EQ(display.BarFill(3), 0.0f);
    // 105 frames in all, 2.1 seconds, just past the duration.
    engine.RunFrames(80);
    EXPECT_EQ(display.BarFill(2), 1.0f);
    EXPECT_EQ(display.CurrentWinStreak, 3);

    // A loss after a streak of 7: the two full bars drain over the duration.
    store.SetInt("currentWinStreak", 7);
    display.UpdateWinStreaks(true, 0.0f);
    // The store now says 0 while the display still shows 7; that difference is what makes the next
    // update a loss.
    streak.AddLose();
    display.UpdateWinStreaks(false, 2.0f);
    EXPECT_EQ(display.LabelText(), "Win Streak Lost");
    engine.RunFrames(10);
    // Bars drain from the last one back, so after a fifth of a second the second bar is shrinking
    // and the first is still full.
    EXPECT_EQ(display.BarFill(0), 1.0f);
    EXPECT_GT(display.BarFill(1), 0.0f);
    EXPECT_LT(display.BarFill(1), 1.0f);
    EXPECT_EQ(display.BarFill(2), 0.0f);
    engine.RunFrames(110);
    EXPECT_EQ(Fills(), std::vector<float>(5, 0.0f));
    EXPECT_EQ(display.CurrentWinStreak, 0);
    // A loss with nothing on show keeps the plain label.
    display.UpdateWinStreaks(false, 2.0f);
    // The display already shows 0, so there is no streak left to lose.
    EXPECT_EQ(display.LabelText(), "Win Streak");
}

// --- tracks ---

TEST_F(ProgressStores, AFreshInventoryStoresAnEmptyListAndOwnsTheDefaultTrack) {
    DefaultTracksList defaults;
    PlayersTrackInventory inventory(store, defaults);
    inventory.LoadFromSave();
    // Loading without a saved list writes an empty one. The default track is not in it, although
    // it counts as bought.
    EXPECT_EQ(store.GetString("TrackInventory"), R"({"array":[]})");
    EXPECT_TRUE(inventory.IsTrackBought("Midday Highway"));
    EXPECT_FALSE(inventory.IsTrackBought("Canyon Ring"));
    // Names are compared exactly, upper and lower case included.
    EXPECT_FALSE(inventory.IsTrackBought("midday highway"));

    inventory.AddNewTrack("Canyon Ring");
    inventory.AddNewTrack("Canyon Ring");  // bought twice stays listed twice
    EXPECT_EQ(store.GetString("TrackInventory"), R"({"array":["Canyon Ring","Canyon Ring"]})");

    // The default tracks are taken at boot: a remote change counts from the next launch.
    DefaultTracksConfig remote;
    remote.TrackNames = {"Harbor Night Run"};
    defaults.InitializeFromConfig(remote);
    EXPECT_TRUE(inventory.IsTrackBought("Midday Highway"));
    // Stands for the next launch: the same store, with the default list as it is now.
    PlayersTrackInventory nextLaunch(store, defaults);
    nextLaunch.LoadFromSave();
    EXPECT_TRUE(nextLaunch.IsTrackBought("Harbor Night Run"));
    // It was owned only as a default and never stored, so it goes with the old list, while the
    // bought track stays.
    EXPECT_FALSE(nextLaunch.IsTrackBought("Midday Highway"));
    EXPECT_TRUE(nextLaunch.IsTrackBought("Canyon Ring"));
}

TEST_F(ProgressStores, TrackLookupFallsBackToTheFirstTrack) {
    TrackDatabase database;
    database.TracksList = {{"Midday Highway", "MiddayHighway_PreRace", "", "", 0, 0},
                           {"Canyon Ring", "CanyonRing_PreRace", "", "", 45000, 2}};
    EXPECT_EQ(database.GetTrackByName("Canyon Ring")->Price, 45000);
    // A name that differs in case is no match, so the first track is returned.
    EXPECT_EQ(database.GetTrackByName("canyon ring")->TrackName, "Midday Highway");
    EXPECT_EQ(database.GetTrackByName("Nowhere")->TrackName, "Midday Highway");
    // An empty list is the one case here that gives null, so a caller has to check for it.
    EXPECT_EQ(TrackDatabase{}.GetTrackByName("Canyon Ring"), nullptr);
}

class Milestones : public ProgressStores {
protected:
    Milestones() {
        TrackMilestoneManager& ring = list.AddTrack("Midday Highway");
        // Each number is the length of one leg, not a running total: the milestones end at 100,
        // 300 and 600 points, and then the ring starts again.
        ring.milestones = {100, 200, 300};
        ring.milestoneRewards = {5000, 7500, 15000};
    }
    TrackMilestoneManager& ring() { return *list.Find("Midday Highway"); }
    // Reads the state from the store instead of the object in memory, so a check on it also proves
    // that it was saved.
    TrackMilestoneState Stored() {
        auto states = JsonHelper::GetJsonArray<TrackMilestoneState>(store.GetString("allUserTrackStates"));
        for (const auto& s : states)
            if (s.trackName == "Midday Highway") return s;
        // ADD_FAILURE marks the test as failed but does not return, so an empty state is handed
        // back after it.
        ADD_FAILURE() << "no stored state";
        return {};
    }

    TrackMilestoneList list{store};
};

TEST_F(Milestones, PointsPassEveryMilestoneTheyReachRoundTheRing) {
    // For "the whole ring", 50 + 600 = 650 points pay 5000, 7500 and 15000 for legs of 100, 200
    // and 300, and 50 are left towards the first milestone. With 700 points the remaining 150 pay
    // another 5000 and leave 50 towards the second.
    struct Case {
        const char* what;
        int startPoints;
        int points;
        int paid;
        int nextIndex;
        int leftPoints;
    } cases[] = {
        {"short of the first", 40, 50, 0, 0, 90},
        {"exactly the first", 50, 50, 5000, 1, 0},
        {"the whole ring", 50, 600, 27500, 0, 50},
        {"the ring and the first again", 50, 700, 32500, 1, 50},
    };
    for (const Case& c : cases) {
        list.InitializeTrackStates();
        ring().currentState->currentPoints = c.startPoints;
        ring().currentState->nextMilestoneIndex = 0;
        EXPECT_EQ(ring().GetCashRewardForRace(c.points, 7, 1.5f), c.paid) << c.what;
        const TrackMilestoneState stored = Stored();
        EXPECT_EQ(stored.nextMilestoneIndex, c.nextIndex) << c.what;
        EXPECT_EQ(stored.currentPoints, c.leftPoints) << c.what;
        EXPECT_EQ(stored.totalDamage, 7) << c.what;
        store.DeleteKey("allUserTrackStates");
    }
}

TEST_F(Milestones, ProgressAndPointsLeft) {
    list.InitializeTrackStates();
    EXPECT_EQ(ring().GetTotalMilestonePoints(), 600);
    ring().currentState->nextMilestoneIndex = 1;
    ring().currentState->currentPoints = 50;
    EXPECT_FLOAT_EQ(ring().GetCurrentMilestoneProgress(), 150.0f / 600.0f);
    EXPECT_EQ(ring().GetPointsLeftToNextMilestone(), 150);
    EXPECT_FLOAT_EQ(ring().GetTotalJourney(300), 0.5f);
    // A stored index outside the ring starts the ring again instead of reading past it.
    ring().currentState->nextMilestoneIndex = 7;
    EXPECT_EQ(ring().GetPointsLeftToNextMilestone(), 50);
}

/// The ring on the free-drive results: a bar, three marks and the points to go.
class MilestoneBar : public Milestones {
protected:
    MilestoneBar() {
        list.InitializeTrackStates();
        Scene& scene = engine.scenes().activeScene();
        GameObject& object = scene.CreateGameObject("ring");
        display = &object.AddComponent<TrackMilestoneDisplayController>();
        display->trackMilestoneManager = &ring();
        display->progressBar = &object.AddComponent<Image>();
        display->pointsToNextMilestoneText = &object.AddComponent<Text>();
        for (int i = 0; i < 3; ++i) {
            GameObject& markObject = scene.CreateGameObject("mark");
            auto& mark = markObject.AddComponent<MilestoneDisplayController>();
            mark.rectTransform = &markObject.AddComponent<RectTransform>();
            mark.image = &markObject.AddComponent<Image>();
            mark.cashRewardText = &markObject.AddComponent<Text>();
            display->milestoneDisplays.push_back(&mark);
        }
    }
    /// "1" for the mark shown as next, "0" for the others.
    std::string NextMarks() const {
        std::string marks;
        for (const MilestoneDisplayController* m : display->milestoneDisplays)
            marks += m->image->color.w == 1.0f ? '1' : '0';
        return marks;
    }
    float Fill() const { return display->progressBar->fillAmount; }
    const std::string& Label() const { return display->pointsToNextMilestoneText->text; }

    Engine engine;
    TrackMilestoneDisplayController* display = nullptr;
};

TEST_F(MilestoneBar, ShowsTheRingAsItStands) {
    ring().currentState->nextMilestoneIndex = 1;
    ring().currentState->currentPoints = 50;
    display->UpdateDisplay(true, 0, 0.0f, 0, 0.2f);
    EXPECT_FLOAT_EQ(Fill(), 150.0f / 600.0f);
    EXPECT_EQ(Label(), "150 pts to next milestone");
    EXPECT_EQ(NextMarks(), "010");
    const float positions[] = {100.0f / 600.0f, 300.0f / 600.0f, 1.0f};  // where each milestone ends
    const char* rewards[] = {"5000", "7500", "15000"};
    for (std::size_t i = 0; i < 3; ++i) {
        const MilestoneDisplayController& mark = *display->milestoneDisplays[i];
        EXPECT_FLOAT_EQ(mark.position, positions[i]) << i;
        EXPECT_FLOAT_EQ(mark.rectTransform->anchorMin.x, positions[i]) << i;
        EXPECT_EQ(mark.cashRewardText->text, rewards[i]) << i;
    }
    EXPECT_FLOAT_EQ(display->milestoneDisplays[0]->image->color.w, 0.3f);
}

// A run that comes round the ring: the bar runs on from where it stood, wraps past the end and
// settles where the ring now stands, the next mark and the points to go following it.
TEST_F(MilestoneBar, ARunThatComesRoundTheRingWrapsTheBar) {
    ring().currentState->nextMilestoneIndex = 2;
    ring().currentState->currentPoints = 50;
    display->UpdateDisplay(true, 0, 0.0f, 0, 0.2f);
    const float start = ring().GetCurrentMilestoneProgress();
    EXPECT_FLOAT_EQ(start, 350.0f / 600.0f);
    EXPECT_EQ(ring().GetCashRewardForRace(400, 0, 1.0f), 15000 + 5000);
    display->UpdateDisplay(false, 2, start, 400, 2.0f);
    EXPECT_EQ(NextMarks(), "001");  // the third milestone, from 300 to 600 points
    float last = Fill();
    bool wrapped = false, passedTheLastMark = false;
    for (int frame = 0; frame < 500 && display->animating(); ++frame) {
        engine.RunFrames(1);
        EXPECT_GE(Fill(), 0.0f);
        EXPECT_LT(Fill(), 1.0f);
        wrapped = wrapped || Fill() < last;
        passedTheLastMark = passedTheLastMark || (Fill() < 100.0f / 600.0f && NextMarks() == "100");
        last = Fill();
    }
    EXPECT_FALSE(display->animating());
    EXPECT_TRUE(wrapped) << "the bar came round past its end";
    EXPECT_TRUE(passedTheLastMark) << "after the wrap the first mark is next";
    EXPECT_NEAR(Fill(), 150.0f / 600.0f, 1e-5f);
    EXPECT_EQ(Label(), "150 pts to next milestone");
    EXPECT_EQ(NextMarks(), "010");
}

TEST_F(Milestones, StatesLoadInStoredOrderKeepUnknownTracksAndSaveNothingAtBoot) {
    store.SetString("allUserTrackStates",
                    R"({"array":[{"trackName":"Old Track","currentPoints":9,"nextMilestoneIndex":0,)"
                    R"("totalDistanceDriven":2.5,"totalDamage":4},{"trackName":"Midday Highway",)"
                    R"("currentPoints":120,"nextMilestoneIndex":1,"totalDistanceDriven":12.5,"totalDamage":3}]})");
    list.AddTrack("Canyon Ring");
    list.InitializeTrackStates();
    const std::string before = store.GetString("allUserTrackStates");
    ASSERT_EQ(list.TrackStates.size(), 3u);
    EXPECT_EQ(list.TrackStates[0]->trackName, "Old Track");
    EXPECT_EQ(ring().currentState->currentPoints, 120);
    EXPECT_EQ(list.Find("Canyon Ring")->currentState->currentPoints, 0);
    EXPECT_EQ(list.GetTotalDamage(), 7);
    EXPECT_FLOAT_EQ(list.GetTotalDistance(), 15.0f);
    EXPECT_EQ(store.GetString("allUserTrackStates"), before);

    ring().GetCashRewardForRace(10, 0, 0.0f);
    const auto saved = JsonHelper::GetJsonArray<TrackMilestoneState>(store.GetString("allUserTrackStates"));
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].trackName, "Old Track");
    EXPECT_EQ(saved[1].currentPoints, 130);
    EXPECT_EQ(saved[2].trackName, "Canyon Ring");
}

}  // namespace
}  // namespace sr
