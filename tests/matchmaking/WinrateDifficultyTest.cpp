/*
 * Tests a manager that adapts the opponents' strength to the player's results. Initialize reads
 * the saved state or creates one, after which each race result updates the counters, moves a
 * multiplier between its bounds and saves the state again. Listeners hear of wins and of new
 * highest multipliers. No config record is applied, so the steps and bounds are the manager's own
 * defaults unless a test sets them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

class WinrateDifficultyTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    PrefStore store{folder.Path() / "prefs.db"};
    WinrateDifficultyManager manager{store};
};

// The minimum has to be set before Initialize, which takes the first multiplier from it. The
// stored text is compared as a whole, so the order of the keys and the number format (0.6, 1.0)
// are fixed as well.
TEST_F(WinrateDifficultyTest, FirstStartCreatesAndStoresAStateAtTheMinimum) {
    manager.minOpponentPrMult = 0.6f;
    manager.Initialize();
    EXPECT_FLOAT_EQ(manager.GetCurrentOpponentPrMult(), 0.6f);
    EXPECT_FLOAT_EQ(manager.GetCurrentTournamentOpponentPrMult(), 1.0f);
    EXPECT_EQ(
        store.GetString(WinrateDifficultyManager::kStoreKey),
        R"({"CurrentWinsCount":0,"CurrentCrashesCount":0,"CurrentTotalRacesCount":0,)"
        R"("CurrentOpponentPrMult":0.6,"CurrentTournamentOpponentPrMult":1.0,"MaxOpponentPRMult":0.0})");
}

// The saved text has no tournament multiplier, so that one value must come out as its default of
// 1.0.
TEST_F(WinrateDifficultyTest, StoredStateIsReadBackAndMissingKeysKeepDefaults) {
    store.SetString(WinrateDifficultyManager::kStoreKey,
                    R"({"CurrentWinsCount":4,"CurrentCrashesCount":1,"CurrentTotalRacesCount":9,)"
                    R"("CurrentOpponentPrMult":0.8,"MaxOpponentPRMult":0.85})");
    manager.Initialize();
    EXPECT_EQ(manager.currentState.CurrentWinsCount, 4);
    EXPECT_EQ(manager.currentState.CurrentCrashesCount, 1);
    EXPECT_EQ(manager.currentState.CurrentTotalRacesCount, 9);
    EXPECT_FLOAT_EQ(manager.currentState.CurrentOpponentPrMult, 0.8f);
    EXPECT_FLOAT_EQ(manager.currentState.CurrentTournamentOpponentPrMult, 1.0f);
    EXPECT_FLOAT_EQ(manager.currentState.MaxOpponentPRMult, 0.85f);
    EXPECT_EQ(manager.GetCurrentHighwayBattleWins(), 4);
}

// The loss after 0.85 would give 0.70 and is raised to the minimum of 0.75. The highest value
// reached stays at 0.85. The 20 wins that follow would lead to 0.75 + 20 * 0.05 = 1.75, so they
// run into the maximum.
TEST_F(WinrateDifficultyTest, ResultsStepTheMultiplierWithinItsBounds) {
    manager.Initialize();  // starts at 0.75, the minimum
    struct Step {
        bool isWin, byCrash;
        float mult;
        int wins, crashes, races;
    } steps[] = {
        {true, false, 0.80f, 1, 0, 1},                                  // a win steps up by 0.05
        {true, false, 0.85f, 2, 0, 2},  {false, true, 0.85f, 2, 1, 3},  // a crash counts but does not move it
        {false, false, 0.75f, 2, 1, 4},  // a loss steps down by 0.15, clamped to the minimum
        {false, false, 0.75f, 2, 1, 5},
    };
    for (const Step& s : steps) {
        manager.AddRaceResult(s.isWin, s.byCrash, 1.0f);
        EXPECT_NEAR(manager.GetCurrentOpponentPrMult(), s.mult, 1e-6f);
        EXPECT_EQ(manager.currentState.CurrentWinsCount, s.wins);
        EXPECT_EQ(manager.currentState.CurrentCrashesCount, s.crashes);
        EXPECT_EQ(manager.currentState.CurrentTotalRacesCount, s.races);
    }
    EXPECT_NEAR(manager.currentState.MaxOpponentPRMult, 0.85f, 1e-6f);
    for (int i = 0; i < 20; ++i) manager.AddRaceResult(true, false, 1.0f);
    EXPECT_FLOAT_EQ(manager.GetCurrentOpponentPrMult(), 1.35f);  // clamped to the maximum
}

// The second manager reads from the store while the first still exists, so AddRaceResult itself
// must have saved the state.
TEST_F(WinrateDifficultyTest, EveryResultIsStoredAtOnce) {
    manager.Initialize();
    manager.AddRaceResult(true, false, 1.0f);
    WinrateDifficultyManager reloaded(store);
    reloaded.Initialize();
    EXPECT_EQ(reloaded.currentState.CurrentWinsCount, 1);
    EXPECT_EQ(reloaded.currentState.CurrentTotalRacesCount, 1);
    EXPECT_FLOAT_EQ(reloaded.GetCurrentOpponentPrMult(), manager.GetCurrentOpponentPrMult());
}

TEST_F(WinrateDifficultyTest, ReportsWinsAndDifficultyGains) {
    manager.Initialize();
    std::vector<std::pair<int, int>> wins;
    std::vector<float> gains;
    manager.BattleWon.Subscribe([&](int w, int r) { wins.emplace_back(w, r); });
    manager.OpponentDifficultyGained.Subscribe([&](float now, float before, int) {
        gains.push_back(now);
        EXPECT_LT(before, now);
    });
    // The highest value starts at 0, so even a crash on the first battle reports a gain.
    manager.AddRaceResult(false, true, 1.0f);
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_FLOAT_EQ(gains[0], 0.75f);
    manager.AddRaceResult(true, false, 1.0f);
    manager.AddRaceResult(false, false, 1.0f);  // down: no gain
    manager.AddRaceResult(true, false, 1.0f);   // back to 0.75 + 0.05 - 0.15 + 0.05: below the highest
    // The multiplier runs 0.75, 0.80, 0.75, 0.80, because the loss stops at the minimum. Only the
    // first two values set a new highest, as merely reaching 0.80 again does not count.
    EXPECT_EQ(gains.size(), 2u);
    // Each pair holds the wins and the races so far: the first win came in race 2 and the second
    // in race 4.
    EXPECT_EQ(wins, (std::vector<std::pair<int, int>>{{1, 2}, {2, 4}}));
}

}  // namespace
}  // namespace sr
