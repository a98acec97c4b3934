/*
 * Tests the cash, gem and ticket balances and the labels that show them. A wallet holds its amount
 * in memory, tells its subscribers about a change and writes it to a preference store in a
 * temporary folder. A cash display hears that signal and rolls its number towards the new balance
 * frame by frame. The display tests run a headless engine with a fixed frame length, so the
 * expected numbers can be worked out by hand. A display has to be given its wallet and run one
 * frame before it reacts to changes.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "progression/PlayerCreditsData.h"
#include "progression/PlayerCreditsDisplayController.h"
#include "progression/PlayerDiamondsData.h"
#include "progression/PlayerTournamentTicketsData.h"
#include "progression/PlayerTournamentTicketsDisplayController.h"

namespace sr {
namespace {

class Wallets : public ::testing::Test {
protected:
    // The console switch is static and outlives the test, so TearDown turns it back on. GoogleTest
    // runs TearDown even after a failed assertion in the body.
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    test::TempFolder folder;
    PrefStore store{PrefStore::FileIn(folder.Path())};
    PlayerCreditsData cash{store};
    PlayerDiamondsData gems{store};
};

TEST_F(Wallets, AddNotifiesWithTheNewBalanceThenSaves) {
    store.SetInt("playerCash", 100);
    cash.Load();
    std::vector<int> deltas;
    int balanceSeen = 0;
    int storedWhenNotified = 0;
    // Reading the wallet and the store inside the handler is what reveals the order: the balance
    // is already 600 while the store still holds 100.
    cash.AmountChanged.Subscribe([&](int delta) {
        deltas.push_back(delta);
        balanceSeen = cash.GetCurrentAmount();
        storedWhenNotified = store.GetInt("playerCash");
    });
    cash.Add(500);
    EXPECT_EQ(cash.GetCurrentAmount(), 600);
    EXPECT_EQ(store.GetInt("playerCash"), 600);
    EXPECT_EQ(balanceSeen, 600);
    EXPECT_EQ(storedWhenNotified, 100);  // the save comes after the notification
    // A spend arrives as a negative delta, and a spend of zero still notifies, hence the 0 in the
    // list. Then 600 - 700 leaves -100, which is stored as it is.
    cash.Spend(0);
    cash.Spend(700);
    EXPECT_EQ(deltas, (std::vector<int>{500, 0, -700}));
    EXPECT_EQ(store.GetInt("playerCash"), -100);  // no balance check: callers check first
}

TEST_F(Wallets, NewSaveLoadAndMissingKeys) {
    // Loading with no stored keys gives 0, not the starting amounts. Those come from
    // CreateNewSave, which also writes them to the store.
    cash.Load();
    gems.Load();
    EXPECT_EQ(cash.GetCurrentAmount(), 0);
    EXPECT_EQ(gems.GetCurrentAmount(), 0);
    cash.CreateNewSave();
    gems.CreateNewSave();
    EXPECT_EQ(store.GetInt("playerCash"), 25000);
    EXPECT_EQ(store.GetInt("playerDiamonds"), 10);
    gems.Add(5);
    // A second wallet on the same store shows that Add was saved: 10 + 5 = 15 can only come from
    // the store here.
    PlayerDiamondsData reloaded(store);
    reloaded.Load();
    EXPECT_EQ(reloaded.GetCurrentAmount(), 15);
}

TEST_F(Wallets, BalanceStopsAtTheEndsOfItsRange) {
    // Five below the largest int, so adding 10 would overflow. The balance stops at the limit
    // instead of wrapping to a negative number.
    store.SetInt("playerCash", std::numeric_limits<int>::max() - 5);
    cash.Load();
    cash.Add(10);
    EXPECT_EQ(cash.GetCurrentAmount(), std::numeric_limits<int>::max());
}

TEST_F(Wallets, TicketsAreCappedAndNeverNegative) {
    PlayerTournamentTicketsData tickets(store);
    tickets.InitializePlayersTournamentsTicketsFromStore();
    EXPECT_EQ(tickets.playerTournamentsTickets, 0);
    // Setting the field directly saves nothing; the store changes through Add and Spend. Here 8 +
    // 5 = 13 is cut to 10, and the cut value is what gets saved.
    tickets.playerTournamentsTickets = 8;
    tickets.AddPlayerTournamentsTickets(5);
    EXPECT_EQ(tickets.playerTournamentsTickets, 10);
    EXPECT_EQ(store.GetInt("playerTournamentsTickets"), 10);
    tickets.playerTournamentsTickets = 2;
    LogCapture log;
    // 2 - 3 would be -1, so the count is held at 0, an error is logged and the 0 is saved.
    // HasExact needs the message letter for letter.
    tickets.SpendPlayerTournamentsTickets(3);
    EXPECT_EQ(tickets.playerTournamentsTickets, 0);
    EXPECT_TRUE(log.HasExact(LogLevel::Error, "PlayerTournamentTocketsData tickets amount lower than 0!"));
    EXPECT_EQ(store.GetInt("playerTournamentsTickets"), 0);
}

// The value is from + (to - from) · (1 - (1 - t)^3), cut to a whole number at the very end.
// Rolling 600 to 100 at t = 0.1 gives 600 - 135.5 = 464.5, so 464; cutting the step first would
// give 465.
TEST(RollingNumber, EasesOutCubically) {
    EXPECT_EQ(WalletDisplayController::RollValue(100, 600, 0.0f), 100);
    EXPECT_EQ(WalletDisplayController::RollValue(100, 600, 0.1f), 235);  // 1 - 0.9^3 = 0.271
    EXPECT_EQ(WalletDisplayController::RollValue(100, 600, 0.5f), 537);  // 0.875
    EXPECT_EQ(WalletDisplayController::RollValue(100, 600, 1.0f), 600);
    EXPECT_EQ(WalletDisplayController::RollValue(100, 600, 2.0f), 600);  // clamped
    EXPECT_EQ(WalletDisplayController::RollValue(600, 100, 0.1f), 464);  // 464.5 truncated toward zero
    EXPECT_EQ(WalletDisplayController::RollValue(0, -100, 0.5f), -87);   // -87.5 truncated toward zero
}

class CashDisplay : public Wallets {
protected:
    // The override replaces the base SetUp, so that one is called by hand. The balance of 100 is
    // loaded before a test makes its display.
    void SetUp() override {
        Wallets::SetUp();
        store.SetInt("playerCash", 100);
        cash.Load();
    }
    // The object's active state is set before the component is added, so an inactive display never
    // gets a chance to start. The scene keeps the component; the caller only borrows it.
    PlayerCreditsDisplayController& MakeDisplay(bool active) {
        GameObject& object = engine.scenes().activeScene().CreateGameObject("cash");
        object.SetActive(active);
        auto& display = object.AddComponent<PlayerCreditsDisplayController>();
        display.SetWallet(&cash);
        return display;
    }
    /// The shown number after each of `frames` frames.
    std::vector<int> Frames(const PlayerCreditsDisplayController& display, int frames) {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            engine.RunFrames(1);
            shown.push_back(display.CurrentCashAmount());
        }
        return shown;
    }
    // 20000 µs is 20 ms a frame, so a roll of 0.2 s advances t by 0.1 each frame. As a member of
    // the derived fixture, the engine is destroyed before the wallets its displays point to.
    Engine engine{EngineOptions{.seed = 1, .headlessFrameMicros = 20000}};
};

TEST_F(CashDisplay, RollsToTheNewBalanceOverAFifthOfASecond) {
    PlayerCreditsDisplayController& display = MakeDisplay(true);
    // This frame starts the display, which subscribes it; a change made earlier would not set off
    // a roll.
    engine.RunFrames(1);
    EXPECT_EQ(display.CurrentCashAmount(), 100);
    EXPECT_EQ(display.LabelText(), "100");
    engine.time().SetTimeScale(0.0f);  // a paused game still rolls
    cash.Add(500);
    // The first step runs at once with the last frame's 20 ms: t = 0.1.
    EXPECT_EQ(display.CurrentCashAmount(), 235);
    // The change itself took t to 0.1, so nine more frames reach 1. Eleven leave room for rounding
    // in the summed time.
    const std::vector<int> shown = Frames(display, 11);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
    EXPECT_EQ(shown[3], 537);  // four frames on, t = 0.5: 1 - 0.5^3 = 0.875 of the way
    EXPECT_EQ(shown.back(), 600);
    EXPECT_EQ(display.LabelText(), "600");
}

TEST_F(CashDisplay, AnInactiveDisplayShowsTheBalanceWhenItStarts) {
    PlayerCreditsDisplayController& display = MakeDisplay(false);
    cash.Add(500);
    engine.RunFrames(1);
    EXPECT_EQ(display.CurrentCashAmount(), 0);  // not started, not subscribed
    // Starting takes over the balance at once: one frame shows the full 600, with no roll up from
    // 0.
    display.gameObject().SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(display.CurrentCashAmount(), 600);
}

TEST_F(CashDisplay, ADisplayShownAgainCatchesUpWithWhatChangedWhileHidden) {
    PlayerCreditsDisplayController& display = MakeDisplay(true);
    engine.RunFrames(1);
    cash.Add(500);
    // The roll stands at t = 0.3, about 428, and is heading for 600. After the unheard spend the
    // balance is 400, so the old target must not survive being hidden.
    engine.RunFrames(2);  // hidden in the middle of its roll
    display.gameObject().SetActive(false);
    cash.Spend(200);  // unheard while hidden
    engine.RunFrames(3);
    display.gameObject().SetActive(true);
    engine.RunFrames(12);
    EXPECT_EQ(display.CurrentCashAmount(), 400);
    EXPECT_EQ(display.LabelText(), "400");
}

TEST_F(CashDisplay, ASecondChangeRestartsFromTheShownNumber) {
    PlayerCreditsDisplayController& display = MakeDisplay(true);
    engine.RunFrames(1);
    cash.Add(500);
    engine.RunFrames(4);  // 0.1 s into the roll
    const int shownAtSecondChange = display.CurrentCashAmount();
    EXPECT_GT(shownAtSecondChange, 100);
    EXPECT_LT(shownAtSecondChange, 600);
    // The new roll starts from the shown number, not from 100 or 600. From 537, its first step
    // towards 1000 gives 537 + 0.271 · 463, cut to 662.
    cash.Add(400);
    EXPECT_EQ(display.CurrentCashAmount(),
              WalletDisplayController::RollValue(shownAtSecondChange, 1000, 0.1f));
    engine.RunFrames(12);
    EXPECT_EQ(display.CurrentCashAmount(), 1000);
}

TEST_F(CashDisplay, TicketsShowCountOverMaximum) {
    PlayerTournamentTicketsData tickets(store);
    tickets.playerTournamentsTickets = 3;
    auto& display = engine.scenes()
                        .activeScene()
                        .CreateGameObject("tickets")
                        .AddComponent<PlayerTournamentTicketsDisplayController>();
    display.SetTickets(&tickets);
    // The label is read only after a frame has let the display start. The 10 is the same cap at
    // which adding tickets stops.
    engine.RunFrames(1);
    EXPECT_EQ(display.LabelText(), "3/10");
}

}  // namespace
}  // namespace sr
