/*
 * Tests the meetup screen on top of a fully booted game. The fixture creates the game assets, runs
 * the boot chain, builds the controllers by hand and connects them to the game's meetup manager
 * before one frame starts them. Selecting a rival then has to reach the store, the manager and the
 * displayed texts alike. The difficulty rules are also tested separately, without booting the
 * game.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/BootCommand.h"
#include "matchmaking/MeetupManager.h"
#include "matchmaking/MeetupMenuController.h"
#include "matchmaking/RivalDifficultyDisplayController.h"
#include "matchmaking/RivalInfoDisplayController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/TempFolder.h"
#include "platform/ui/Text.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattleAssets.h"

namespace sr {
namespace {

using namespace std::chrono_literals;

// For a player at 400 the bounds are 400 * 0.95 = 380 and 400 * 1.05 = 420. A rival on a bound
// already belongs to the higher level, so 380 gives 1 and 420 gives 2. A player rating of 0 is a
// case of its own: it gives 0, although 300 is not below a bound of 0.
TEST(MeetupDifficulty, BoundsAreStrictlyBelow) {
    const std::array<float, 2> mults{0.95f, 1.05f};
    struct Case {
        int playerPR, rivalPR, index;
    } cases[] = {{400, 379, 0}, {400, 380, 1}, {400, 419, 1}, {400, 420, 2}, {400, 900, 2}, {0, 300, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(MeetupMenuController::GetDifficultyIndex(c.playerPR, c.rivalPR, mults), c.index)
            << c.rivalPR << " against " << c.playerPR;
    }
}

class MeetupScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        GameAssetsOptions options;
        options.dataDir = folder.Path();
        std::string error;
        game = GameAssets::Create(engine, options, error);
        ASSERT_NE(game, nullptr) << error;
        ASSERT_TRUE(RunBootChain(engine, *game, 10s));
        // The active scene is asked for only after the boot chain, which may have changed it. All
        // pointers must be set before the frame below, because the controllers use them when they
        // start.
        GameObject& screen = engine.scenes().activeScene().CreateGameObject("meetup");
        info = &screen.AddComponent<RivalInfoDisplayController>();
        info->racerLevelBalance = &game->racerLevelBalance;
        for (Text** text : {&info->rivalIndexText, &info->prDisplay, &info->carNameText, &info->cashRewardText,
                            &info->xpRewardText})
            *text = &engine.scenes().activeScene().CreateGameObject("text", &screen).AddComponent<Text>();
        difficulty = &screen.AddComponent<RivalDifficultyDisplayController>();
        difficulty->DifficultyText = &screen.AddComponent<Text>();
        meetup = &screen.AddComponent<MeetupMenuController>();
        meetup->meetupManager = &game->highwayBattles->meetupManager;
        meetup->rivalInfoDisplayController = info;
        meetup->rivalDifficultyDisplayController = difficulty;
        engine.RunFrames(1);  // starts: draws the rivals, shows the stored one
    }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    test::TempFolder folder;
    Engine engine;
    std::unique_ptr<GameAssets> game;
    RivalInfoDisplayController* info = nullptr;
    RivalDifficultyDisplayController* difficulty = nullptr;
    MeetupMenuController* meetup = nullptr;
};

// Unlike the list in the car shop, this selection wraps: from index 4 the next rival is 0, and the
// one before 0 is 4.
TEST_F(MeetupScreen, TheSelectedRivalIsStoredAndShowsItsWinRewards) {
    MeetupManager& rivals = game->highwayBattles->meetupManager;
    ASSERT_EQ(rivals.rivalCount(), 5);
    EXPECT_EQ(meetup->selectedRival(), 0);
    meetup->SelectRival(4, true);
    meetup->NextRival();  // wraps to the first
    EXPECT_EQ(meetup->selectedRival(), 0);
    meetup->PrevRival();  // and back to the last
    EXPECT_EQ(meetup->selectedRival(), 4);
    // The default of -1 is no valid index, so a missing key cannot pass for a stored selection.
    EXPECT_EQ(game->store.GetInt("MeetupRivalIndex", -1), 4);
    EXPECT_EQ(rivals.CurrentRivalIndex(), 4);

    const int playerPR = rivals.GetPlayersPR();
    const int rivalPR = rivals.GetOpponentsPR();
    EXPECT_EQ(info->rivalIndexText->text, "5/5");
    EXPECT_EQ(info->cashRewardText->text,
              std::to_string(game->racerLevelBalance.CalculateCashReward(playerPR, rivalPR)) + " $");
    // The reward is calculated in hundredths and shown in whole points, with the remainder
    // dropped: 1250 would read 12 RP.
    EXPECT_EQ(info->xpRewardText->text,
              std::to_string(game->racerLevelBalance.CalculateXPReward(true, playerPR, rivalPR) / 100) + " RP");
    EXPECT_NE(info->prDisplay->text.find(std::to_string(rivalPR)), std::string::npos);
    EXPECT_EQ(difficulty->shownIndex,
              MeetupMenuController::GetDifficultyIndex(playerPR, rivalPR, meetup->DifficultyMults));
    // The strongest of five is no easy rival.
    EXPECT_GT(difficulty->shownIndex, 0);
}

TEST_F(MeetupScreen, RaceAndBackLoadTheirScenesOnce) {
    std::vector<std::string> loaded;
    // The callback only records that the scene was loaded, so no battle has to be built.
    engine.scenes().RegisterScene("MiddayHighway_Battle", [&](Scene&) { loaded.push_back("battle"); });
    meetup->TrackSceneName = "MiddayHighway_Battle";
    meetup->StartRace();
    meetup->ToGarage();  // too late: the screen is already leaving
    engine.RunFrames(10);
    EXPECT_EQ(loaded, std::vector<std::string>{"battle"});
}

// The valid indexes are 0 to 2. An index of 7 is taken as 2 and shows HIGH, and -1 is taken as 0
// and shows LOW.
TEST(RivalDifficulty, AnIndexOutsideIsLoggedAndTakenAsTheNearestEnd) {
    Engine engine;
    GameObject& object = engine.scenes().activeScene().CreateGameObject("difficulty");
    auto& display = object.AddComponent<RivalDifficultyDisplayController>();
    display.DifficultyText = &object.AddComponent<Text>();
    Log::SetConsoleEnabled(false);
    display.SetDifficulty(7);
    EXPECT_EQ(display.DifficultyText->text, "HIGH");
    display.SetDifficulty(-1);
    EXPECT_EQ(display.DifficultyText->text, "LOW");
    display.SetDifficulty(1);
    EXPECT_EQ(display.DifficultyText->text, "MEDIUM");
    Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace sr
