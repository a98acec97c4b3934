/*
 * Checks that a tournament run charges its bet once, moves through its stages, pays its reward
 * once and survives restarts. Each test builds a Launch on a preferences file in its own temporary
 * folder, and building another on the same file plays the part of a restart. Money is checked in
 * the wallets and in places in the stored values too, so a change that never reached the file is
 * noticed. The last test kills a playing child process and checks that the counters in the save
 * still explain both balances.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/store/JsonHelper.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "progression/PlayerCreditsData.h"
#include "progression/PlayerDiamondsData.h"
#include "support/KilledChild.h"
#include "tournament/TournamentManager.h"

namespace sr {
namespace {

constexpr int kBet = 2000;
constexpr int kCashReward = 9000;
constexpr int kGemReward = 3;
constexpr int kStartCash = 25000;
constexpr int kStartGems = 10;

// The three cups cover rating and class ranges that do not overlap. The light cup must stay first,
// since `Launch::light()` takes index 0, and it carries the constants above, from which the tests
// work out their expected balances.
std::vector<TournamentCupData> Cups() {
    auto cup = [](const char* id, int bet, int cash, int gems, int minPR, int maxPR, int minClass, int maxClass) {
        TournamentCupData c;
        c.cupId = id;
        c.cashBet = bet;
        c.currentCashReward = cash;
        c.currentDiamondReward = gems;
        c.minPR = minPR;
        c.maxPR = maxPR;
        c.minClassIndex = minClass;
        c.maxClassIndex = maxClass;
        return c;
    };
    return {cup("LightCup", kBet, kCashReward, kGemReward, 150, 399, 0, 2),
            cup("SemiProCup", 6000, 25000, 6, 400, 699, 3, 5), cup("ProLeague", 15000, 60000, 12, 700, 1040, 6, 8)};
}

/// One launch of the game as far as tournaments go: the store, both wallets
/// and the manager, booted the way the start-up does.
struct Launch {
    // With `newSave` the wallets are given their starting amounts; otherwise they are read back
    // from the file, as on any later start.
    explicit Launch(const std::filesystem::path& file, bool newSave = false)
        : store(file), cash(store), gems(store), manager(store) {
        if (newSave) {
            cash.CreateNewSave();
            gems.CreateNewSave();
        } else {
            cash.Load();
            gems.Load();
        }
        // Cups and wallets go in before the states are initialised, because a stored run that
        // cannot go on is settled during this boot and needs the cup's reward and both wallets for
        // it.
        manager.SetCups(Cups());
        manager.SetWallets(&cash, &gems);
        manager.InitializeCupStates();
    }
    TournamentCupData& light() { return manager.TournamentCupsData[0]; }

    // Declared first because the wallets and the manager are built on it; it is therefore also
    // destroyed last.
    PrefStore store;
    PlayerCreditsData cash;
    PlayerDiamondsData gems;
    TournamentManager manager;
};

class TournamentTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return folder.Path() / "prefs.db"; }
    test::TempFolder folder;
};

TEST_F(TournamentTest, NewSaveLinksFreshStatesAndStoresThemOnlyAtTheFirstBet) {
    Launch game(File(), /*newSave=*/true);
    for (const TournamentCupData& cup : game.manager.TournamentCupsData) {
        ASSERT_NE(cup.currentState, nullptr) << cup.cupId;
        EXPECT_EQ(cup.currentState->cupId, cup.cupId);
        EXPECT_EQ(cup.currentState->cupBetsCount, 0);
        EXPECT_EQ(cup.currentState->cupWinsCount, 0);
    }
    // Linking the states only fills memory. A save that has never seen a bet has no entry for
    // them.
    EXPECT_FALSE(game.store.HasKey(TournamentManager::kCupStatesKey));
    EXPECT_FALSE(game.manager.isTournamentActive());

    ASSERT_TRUE(game.manager.EnterCup(game.light(), game.cash));
    // The first bet writes the whole list, so the two cups not played are stored as well, with
    // zero counts.
    EXPECT_EQ(game.store.GetString(TournamentManager::kCupStatesKey),
              R"({"array":[{"cupId":"LightCup","cupBetsCount":1,"cupWinsCount":0},)"
              R"({"cupId":"SemiProCup","cupBetsCount":0,"cupWinsCount":0},)"
              R"({"cupId":"ProLeague","cupBetsCount":0,"cupWinsCount":0}]})");
}

TEST_F(TournamentTest, StoredStatesAreMatchedByExactIdAndUnknownOnesAreKept) {
    {
        PrefStore store(File());
        // One id belongs to no cup and one differs from the light cup's only in case; neither may
        // be linked to it or lost on saving.
        store.SetString(TournamentManager::kCupStatesKey,
                        R"({"array":[{"cupId":"OldCup","cupBetsCount":4,"cupWinsCount":2},)"
                        R"({"cupId":"lightcup","cupBetsCount":9,"cupWinsCount":9},)"
                        R"({"cupId":"LightCup","cupBetsCount":3,"cupWinsCount":1}]})");
    }
    Launch game(File());
    EXPECT_EQ(game.light().currentState->cupBetsCount, 3);
    EXPECT_EQ(game.light().currentState->cupWinsCount, 1);
    game.manager.Save();
    const auto saved = JsonHelper::GetJsonArray<TournamentCupState>(
        game.store.GetString(TournamentManager::kCupStatesKey));
    // The stored entries keep their places at the front: OldCup, lightcup and LightCup, with
    // SemiProCup and ProLeague making up the five.
    ASSERT_EQ(saved.size(), 5u);  // three stored (one of them the light cup's), two fresh
    EXPECT_EQ(saved[0].cupId, "OldCup");
    EXPECT_EQ(saved[0].cupBetsCount, 4);
    EXPECT_EQ(saved[1].cupId, "lightcup");
}

TEST_F(TournamentTest, EnteringTakesTheBetOnceEvenWhenAskedTwice) {
    Launch game(File(), true);
    int betsReported = 0;
    // Subscribed before the first bet, so the count at the end covers the accepted entry and both
    // refused ones.
    game.manager.TournamentBetPlaced.Subscribe([&](int bet, const std::string& cupId) {
        ++betsReported;
        EXPECT_EQ(bet, kBet);
        EXPECT_EQ(cupId, "LightCup");
    });
    ASSERT_TRUE(game.manager.EnterCup(game.light(), game.cash));
    // A second press of the bet button, or another cup, while the run is on: refused, nothing charged.
    EXPECT_FALSE(game.manager.EnterCup(game.light(), game.cash));
    EXPECT_FALSE(game.manager.EnterCup(game.manager.TournamentCupsData[1], game.cash));

    EXPECT_EQ(game.cash.GetCurrentAmount(), kStartCash - kBet);
    // Read from the store and not the wallet, to show that the charge was written: 25000 - 2000 =
    // 23000.
    EXPECT_EQ(game.store.GetInt("playerCash"), kStartCash - kBet);
    EXPECT_EQ(game.light().currentState->cupBetsCount, 1);
    EXPECT_EQ(betsReported, 1);
    EXPECT_TRUE(game.manager.isTournamentActive());
    EXPECT_EQ(game.manager.currentWinStreak(), 0);
    EXPECT_EQ(game.manager.CurrentCupData, &game.light());
    EXPECT_TRUE(game.store.HasKey(TournamentManager::kRunKey));
}

TEST_F(TournamentTest, ABetTheWalletDoesNotCoverEntersNothingAndChargesNothing) {
    Launch game(File(), true);
    // Spends 25000 - 1999 = 23001, which leaves 1999, one short of the bet.
    game.cash.Spend(kStartCash - (kBet - 1));
    EXPECT_FALSE(game.manager.EnterCup(game.light(), game.cash));
    EXPECT_EQ(game.store.GetInt("playerCash"), kBet - 1);
    EXPECT_FALSE(game.manager.isTournamentActive());
    EXPECT_FALSE(game.store.HasKey(TournamentManager::kRunKey));
    EXPECT_EQ(game.light().currentState->cupBetsCount, 0);
}

// One run from the bet to its end. `results` and `streaks` are read by the same index, so they
// must be equally long, and the last result must end the run.
struct StageCase {
    const char* name;
    std::vector<bool> results;  ///< battle results in order
    std::vector<int> streaks;   ///< streak after each
    bool champion;
    int winsCount;
};

class TournamentStages : public TournamentTest, public ::testing::WithParamInterface<StageCase> {};

// Plays the listed battles and checks the streak after each one. When the run ends the streak
// returns to 0 for a champion as well as for a loser, which is why the title shows only in the
// outcome and the win count.
TEST_P(TournamentStages, EachBattleMovesTheRunOnOrEndsIt) {
    const StageCase& c = GetParam();
    Launch game(File(), true);
    ASSERT_TRUE(game.manager.EnterCup(game.light(), game.cash));
    TournamentBattleOutcome last;
    for (std::size_t i = 0; i < c.results.size(); ++i) {
        last = game.manager.SettleBattle(c.results[i], game.cash, game.gems);
        EXPECT_TRUE(last.settled);
        EXPECT_EQ(game.manager.currentWinStreak(), c.streaks[i]) << "after battle " << i;
    }
    EXPECT_EQ(last.champion, c.champion);
    EXPECT_TRUE(last.runEnded);
    EXPECT_FALSE(game.manager.isTournamentActive());
    EXPECT_FALSE(game.store.HasKey(TournamentManager::kRunKey));
    EXPECT_EQ(game.light().currentState->cupBetsCount, 1);
    EXPECT_EQ(game.light().currentState->cupWinsCount, c.winsCount);
    // A champion ends with 25000 - 2000 + 9000 = 32000 cash and 10 + 3 = 13 gems; a loser ends
    // with 23000 and 10, as the bet is not returned.
    const int cashPaid = c.champion ? kCashReward : 0;
    const int gemsPaid = c.champion ? kGemReward : 0;
    EXPECT_EQ(last.cashReward, cashPaid);
    EXPECT_EQ(last.diamondReward, gemsPaid);
    EXPECT_EQ(game.cash.GetCurrentAmount(), kStartCash - kBet + cashPaid);
    EXPECT_EQ(game.gems.GetCurrentAmount(), kStartGems + gemsPaid);

    // After the run, a stray result changes nothing.
    EXPECT_FALSE(game.manager.SettleBattle(true, game.cash, game.gems).settled);
    EXPECT_EQ(game.cash.GetCurrentAmount(), kStartCash - kBet + cashPaid);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TournamentStages,
    ::testing::Values(StageCase{"LostInTop8", {false}, {0}, false, 0},
                      StageCase{"WinWinLoss", {true, true, false}, {1, 2, 0}, false, 0},
                      StageCase{"ThreeWinsMakeTheChampion", {true, true, true}, {1, 2, 0}, true, 1}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

// The inner block destroys the first launch before the second opens the same file, so whatever the
// second knows has come from the save.
TEST_F(TournamentTest, ARestartResumesTheRunAtItsStageWithoutChargingAgain) {
    {
        Launch game(File(), true);
        ASSERT_TRUE(game.manager.EnterCup(game.light(), game.cash));
        game.manager.SettleBattle(true, game.cash, game.gems);
        // Set after the win, so the opponent belongs to streak 1; the check on `opponentForStreak`
        // below relies on this order.
        game.manager.SetStageOpponent("R35", 2, 350);
    }
    Launch game(File());
    EXPECT_TRUE(game.manager.isTournamentActive());
    EXPECT_EQ(game.manager.currentWinStreak(), 1);
    EXPECT_EQ(TournamentManager::StageName(game.manager.currentWinStreak()), "TOP 4");
    EXPECT_EQ(game.manager.CurrentCupData, &game.light());
    EXPECT_EQ(game.manager.currentRun().opponentCarId, "R35");
    EXPECT_EQ(game.manager.currentRun().opponentForStreak, 1);
    // Still 23000: resuming the run must not take the bet again.
    EXPECT_EQ(game.cash.GetCurrentAmount(), kStartCash - kBet);
    EXPECT_EQ(game.light().currentState->cupBetsCount, 1);

    // The resumed run goes on to the championship, paid once.
    game.manager.SettleBattle(true, game.cash, game.gems);
    EXPECT_TRUE(game.manager.SettleBattle(true, game.cash, game.gems).champion);
    // Two more wins bring the streak from 1 to 3, and the balance to 23000 + 9000 = 32000.
    EXPECT_EQ(game.cash.GetCurrentAmount(), kStartCash - kBet + kCashReward);
}

// A stored run as raw text, with the balances and the light cup's win count expected once it has
// been settled.
struct StoredRunCase {
    const char* name;
    const char* runJson;
    int cashAfter;
    int gemsAfter;
    int lightWins;
};

class StoredRunSettling : public TournamentTest, public ::testing::WithParamInterface<StoredRunCase> {};

// A run that cannot go on is settled at boot, once: the next boot finds nothing to settle.
TEST_P(StoredRunSettling, IsSettledOnceAtBoot) {
    const StoredRunCase& c = GetParam();
    {
        Launch game(File(), true);
        // Written after this launch has booted, so it is the next boot that finds the run and
        // settles it.
        game.store.SetString(TournamentManager::kRunKey, c.runJson);
    }
    // The second pass expects the same balances as the first; a reward or refund given again would
    // show here.
    for (int boot = 0; boot < 2; ++boot) {
        Launch game(File());
        EXPECT_FALSE(game.manager.isTournamentActive()) << "boot " << boot;
        EXPECT_FALSE(game.store.HasKey(TournamentManager::kRunKey));
        EXPECT_EQ(game.cash.GetCurrentAmount(), c.cashAfter) << "boot " << boot;
        EXPECT_EQ(game.gems.GetCurrentAmount(), c.gemsAfter) << "boot " << boot;
        EXPECT_EQ(game.light().currentState->cupWinsCount, c.lightWins);
    }
}

// Three ways a stored run can be unable to go on. A streak of 3 means the final was won, so the
// reward is paid: 34000 cash and 13 gems. A cup that is not in the list gives back the bet stored
// with the run, 25000 + 500 = 25500. Text that cannot be parsed is dropped and no money moves.
INSTANTIATE_TEST_SUITE_P(
    Boot, StoredRunSettling,
    ::testing::Values(
        StoredRunCase{"FinalWonButNotClosedIsPaid", R"({"cupId":"LightCup","currentWinStreak":3,"cashBet":2000})",
                      kStartCash + kCashReward, kStartGems + kGemReward, 1},
        StoredRunCase{"CupNoLongerOfferedReturnsTheBet", R"({"cupId":"GoneCup","currentWinStreak":1,"cashBet":500})",
                      kStartCash + 500, kStartGems, 0},
        StoredRunCase{"UnreadableRunIsDropped", "not json", kStartCash, kStartGems, 0}),
    [](const ::testing::TestParamInfo<StoredRunCase>& info) { return std::string(info.param.name); });

// A child plays cup after cup (three wins, or a loss in the FINAL every third
// cup), reporting after each step; it is killed without warning at a different
// point each round. After every kill the next boot must hold a consistent save:
// each counted bet charged exactly once, each counted championship paid exactly
// once, and a run in progress resumed at a stage it reached.
TEST_F(TournamentTest, KilledAtAnyPointTheSaveChargesAndPaysEachCupOnce) {
    constexpr int kRichStart = 1000000;  // enough for every bet the child places
    {
        Launch game(File(), true);
        // Tops the new save up from 25000 to exactly 1000000, the base of the balance formula
        // below.
        game.cash.Add(kRichStart - kStartCash);
    }
    // With 0 the child may be killed while it is still booting; larger numbers let it play
    // further. The rounds share one save, so each starts from what the last kill left.
    const int killAfterReports[] = {0, 1, 2, 3, 7, 20, 45};
    for (const int killAfter : killAfterReports) {
        const auto child = test::RunAndKill<int>({killAfter, 0}, [&](const test::ReportPipe<int>& pipe) {
            Launch game(File());
            // The loop has no end of its own: the child plays until it is killed, or until it can
            // no longer send a report.
            for (int step = 0;; ++step) {
                if (!game.manager.isTournamentActive()) {
                    game.manager.EnterCup(game.light(), game.cash);
                } else {
                    const int bets = game.light().currentState->cupBetsCount;
                    // The bet count comes from the save, so the pattern carries on across kills.
                    // Cups 1 and 2 are won; in cup 3 the battle at streak 2 is lost, so wins and
                    // losses both occur in the save.
                    const bool loseFinal = bets % 3 == 0 && game.manager.currentWinStreak() == 2;
                    game.manager.SettleBattle(!loseFinal, game.cash, game.gems);
                }
                // Sent only after the change has returned, so a kill that follows a report can
                // land in the middle of the next change.
                pipe.Send(step);
            }
        });
        ASSERT_TRUE(child.DiedOfSigkill());

        // RunAndKill has already reaped the child, so no other process is using the file when it
        // is opened here.
        Launch game(File());
        const TournamentCupState& state = *game.light().currentState;
        // The balance must follow from the two counters alone, wherever the kill fell. After 3
        // bets and 2 wins it is 1000000 - 6000 + 18000 = 1012000. A run in progress fits too: its
        // bet is counted and its win is not yet.
        EXPECT_EQ(game.cash.GetCurrentAmount(),
                  kRichStart - state.cupBetsCount * kBet + state.cupWinsCount * kCashReward)
            << state.cupBetsCount << " bets and " << state.cupWinsCount << " wins, kill after " << killAfter;
        // Gems are paid only with a championship, so 2 wins give 10 + 6 = 16.
        EXPECT_EQ(game.gems.GetCurrentAmount(), kStartGems + state.cupWinsCount * kGemReward)
            << "kill after " << killAfter;
        if (game.manager.isTournamentActive()) {
            // An active run has 0 to 2 wins. A stored streak of 3 would have been paid and closed
            // by the boot above.
            EXPECT_GE(game.manager.currentWinStreak(), 0);
            EXPECT_LE(game.manager.currentWinStreak(), 2);
        }
    }
}

}  // namespace
}  // namespace sr
