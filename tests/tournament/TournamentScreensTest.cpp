/*
 * Drives the streak display and the cup menu in a headless engine and checks what they would show.
 * The fixtures build the scene objects by hand and connect them to one tournament manager and one
 * wallet. Animations advance only when a test runs frames of a fixed 20 ms, so the expected fill
 * levels can be worked out exactly.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "garage/TournamentButtonController.h"
#include "garage/TournamentMenuController.h"
#include "platform/core/Engine.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/PlayerCreditsData.h"
#include "race/RaceLoader.h"
#include "tournament/TournamentManager.h"
#include "tournament/TournamentWinStreakDisplayController.h"

namespace sr {
namespace {

// Cup i takes bets of 1000, 2000 and 3000, classes 0-2, 3-5 and 6-8, and ratings 100-399, 400-699
// and 700-999. The ranges meet without overlapping, so each class from 0 to 8 fits exactly one
// cup.
std::vector<TournamentCupData> ThreeCups() {
    std::vector<TournamentCupData> cups(3);
    const char* ids[] = {"LightCup", "SemiProCup", "ProLeague"};
    for (int i = 0; i < 3; ++i) {
        cups[i].cupId = ids[i];
        cups[i].cashBet = 1000 * (i + 1);
        cups[i].minClassIndex = 3 * i;
        cups[i].maxClassIndex = 3 * i + 2;
        cups[i].minPR = 100 + 300 * i;
        cups[i].maxPR = 399 + 300 * i;
    }
    return cups;
}

class TournamentScreens : public ::testing::Test {
protected:
    TournamentScreens() {
        manager.SetCups(ThreeCups());
        manager.InitializeCupStates();
    }
    Scene& scene() { return engine.scenes().activeScene(); }

    test::TempFolder folder;
    PrefStore store{folder.Path() / "prefs.db"};
    PlayerCreditsData cash{store};
    TournamentManager manager{store};
    // At 20000 microseconds a frame, 50 frames make one second. Declared last, the engine is
    // destroyed first, while the manager and wallet its components point to still exist.
    Engine engine{EngineOptions{.seed = 1, .headlessFrameMicros = 20000}};
};

class StreakDisplay : public TournamentScreens {
protected:
    // Builds the display with its label and three bars. `bars` keeps the same pointers, so the
    // tests read the images the controller writes to.
    StreakDisplay() {
        GameObject& object = scene().CreateGameObject("streak");
        display = &object.AddComponent<TournamentWinStreakDisplayController>();
        display->CurrentWinStrekText = &object.AddComponent<Text>();
        for (int i = 0; i < 3; ++i) {
            bars[i] = &scene().CreateGameObject("bar", &object).AddComponent<Image>();
            display->CurrentWinStreakBars[i] = bars[i];
        }
        display->currentTournamentManager = &manager;
    }
    std::array<float, 3> Fills() const { return {bars[0]->fillAmount, bars[1]->fillAmount, bars[2]->fillAmount}; }
    const std::string& Label() const { return display->CurrentWinStrekText->text; }

    TournamentWinStreakDisplayController* display = nullptr;
    std::array<Image*, 3> bars{};
};

// No frame runs between the call and the checks, so the instant form must set everything before it
// returns. Streak 3 keeps the FINAL label, and only its third full bar tells it from streak 2.
TEST_F(StreakDisplay, InstantShowsTheStageAndTheBarsWon) {
    struct Case {
        int streak;
        const char* label;
        std::array<float, 3> fills;
    } cases[] = {{0, "TOP 8", {0, 0, 0}}, {1, "TOP 4", {1, 0, 0}}, {2, "FINAL", {1, 1, 0}}, {3, "FINAL", {1, 1, 1}}};
    for (const Case& c : cases) {
        display->ShowWinStreak(c.streak, true, 0.2f);
        EXPECT_EQ(Label(), c.label) << c.streak;
        EXPECT_EQ(Fills(), c.fills) << c.streak;
        EXPECT_EQ(display->CurrentWinStreak, c.streak);
    }
}

TEST_F(StreakDisplay, AWinGreetsTheNewStageAndFillsItsBarOnUnscaledTime) {
    display->ShowWinStreak(1, true, 0.2f);
    engine.time().SetTimeScale(0.0f);  // the finished race stands frozen
    display->ShowWinStreak(2, false, 2.0f);
    EXPECT_EQ(Label(), "Welcome to FINAL!");
    // The greeting appears at once, while the newly won bar still has to fill from empty.
    EXPECT_EQ(Fills(), (std::array<float, 3>{1, 0, 0}));
    engine.RunFrames(50);  // 1 s of 2
    // Halfway through, the eased fill is 1 - 0.125 = 0.875, inside these bounds; a linear fill
    // would be at 0.5 and fail.
    EXPECT_GT(bars[1]->fillAmount, 0.8f);  // 1 - 0.5^3
    EXPECT_LT(bars[1]->fillAmount, 0.95f);
    // The shown streak keeps its old value until the animation has finished.
    EXPECT_EQ(display->CurrentWinStreak, 1);
    // Makes 110 frames in all, 2.2 s, which is past the end of the 2 s animation.
    engine.RunFrames(60);
    EXPECT_EQ(Fills(), (std::array<float, 3>{1, 1, 0}));
    EXPECT_EQ(display->CurrentWinStreak, 2);
    EXPECT_FALSE(display->IsAnimating());

    display->ShowWinStreak(3, false, 2.0f);
    EXPECT_EQ(Label(), "You are the CHAMPION!");
    engine.RunFrames(110);
    EXPECT_EQ(Fills(), (std::array<float, 3>{1, 1, 1}));
}

TEST_F(StreakDisplay, ALossDrainsTheBarsWon) {
    display->ShowWinStreak(2, true, 0.2f);
    display->ShowWinStreak(0, false, 2.0f);
    EXPECT_EQ(Label(), "Better luck next time!");
    EXPECT_EQ(Fills(), (std::array<float, 3>{1, 1, 0}));
    // 25 frames are 0.5 s, a quarter of the 2 s. The remaining value 0.84 belongs to the first
    // bar; the second would need more than 1 to show anything.
    engine.RunFrames(25);  // v = 2 (1 - 0.25)^3 = 0.84: the first bar part full, the second empty
    EXPECT_GT(bars[0]->fillAmount, 0.7f);
    EXPECT_LT(bars[0]->fillAmount, 0.95f);
    EXPECT_EQ(bars[1]->fillAmount, 0.0f);
    // Brings the total to 115 frames, 2.3 s, so the drain is over.
    engine.RunFrames(90);
    EXPECT_EQ(Fills(), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(display->CurrentWinStreak, 0);
}

class CupMenu : public TournamentScreens {
protected:
    CupMenu() {
        GameObject& root = scene().CreateGameObject("menu");
        menu = &root.AddComponent<TournamentMenuController>();
        menu->tournamentManager = &manager;
        menu->currentWallet = &cash;
        menu->raceLoader = &root.AddComponent<RaceLoader>();
        menu->raceLoader->closeShutter = false;
        // Takes the place of the track selection screen: it keeps the mode and the callback, and
        // the test later calls the callback as if the player had picked a track.
        menu->hooks.openTrackSelection = [this](RaceMode mode, std::function<void(const std::string&)> done) {
            selectionMode = mode;
            onTrack = std::move(done);
        };
        // In the order of `ThreeCups`, so index i means the same cup in the slots, the buttons and
        // the manager's list.
        TournamentButtonController** slots[] = {&menu->LightCupController, &menu->SemiProController,
                                                &menu->ProLeagueController};
        for (int i = 0; i < 3; ++i) {
            GameObject& group = scene().CreateGameObject(manager.TournamentCupsData[i].cupId, &root);
            auto& button = group.AddComponent<TournamentButtonController>();
            button.menuController = menu;
            // Points at the manager's own entry, which the base fixture's constructor has already
            // filled in.
            button.cupData = &manager.TournamentCupsData[i];
            button.BuyButton = &scene().CreateGameObject("Buy", &group);
            button.CantBuyButton = &scene().CreateGameObject("CantBuy", &group);
            button.ChangeCarButton = &scene().CreateGameObject("ChangeCar", &group);
            *slots[i] = &button;
            buttons[i] = &button;
        }
    }
    /// "bet", "cant-buy" or "change-car": the one button a cup shows.
    std::string Shown(int cup) const {
        const TournamentButtonController& b = *buttons[cup];
        // The three flags add up to the number of visible buttons. Anything but one gives a text
        // such as "2 buttons shown", which matches no expected value and explains the failure.
        const int count = b.BuyButton->activeSelf() + b.CantBuyButton->activeSelf() + b.ChangeCarButton->activeSelf();
        if (count != 1) return std::to_string(count) + " buttons shown";
        return b.BuyButton->activeSelf() ? "bet" : b.CantBuyButton->activeSelf() ? "cant-buy" : "change-car";
    }

    TournamentMenuController* menu = nullptr;
    std::array<TournamentButtonController*, 3> buttons{};
    std::optional<RaceMode> selectionMode;
    std::function<void(const std::string&)> onTrack;
};

// The cases sit on the edges: the first and last class of a cup, and a wallet holding exactly the
// bet or one less. A class outside the cup's range shows the change-car button whatever the wallet
// holds.
TEST_F(CupMenu, EachCupIsOfferedToItsClassesWhenTheWalletCoversTheBet) {
    struct Case {
        const char* what;
        int classIndex;
        int cash;
        std::array<const char*, 3> shown;
    } cases[] = {
        {"class F, rich", 0, 5000, {"bet", "change-car", "change-car"}},
        {"class C, exactly the bet", 3, 2000, {"change-car", "bet", "change-car"}},
        {"class C, one short of the bet", 3, 1999, {"change-car", "cant-buy", "change-car"}},
        {"class A", 5, 2000, {"change-car", "bet", "change-car"}},
        {"class X", 8, 3000, {"change-car", "change-car", "bet"}},
    };
    for (const Case& c : cases) {
        // Sets the wallet to exactly `c.cash`. When the case needs more than is there the amount
        // is negative and raises the balance: the first case spends -5000 from 0.
        cash.Spend(cash.GetCurrentAmount() - c.cash);
        menu->ShowCupsForClass(c.classIndex);
        for (int cup = 0; cup < 3; ++cup) EXPECT_EQ(Shown(cup), c.shown[cup]) << c.what << ", cup " << cup;
    }
}

TEST_F(CupMenu, TheBetStartsTheRunAndTheChosenTrackIsLoaded) {
    cash.Add(5000);
    // Class 4 lies within 3-5, so the second cup, with its bet of 2000, is the one on offer.
    menu->ShowCupsForClass(4);
    buttons[1]->PlaceBet();
    // 5000 - 2000 = 3000, taken when the bet is placed and before a track is chosen.
    EXPECT_EQ(cash.GetCurrentAmount(), 3000);
    EXPECT_TRUE(manager.isTournamentActive());
    EXPECT_EQ(manager.CurrentCupData->cupId, "SemiProCup");
    ASSERT_EQ(selectionMode, RaceMode::Tournament);
    ASSERT_TRUE(onTrack);
    // Plays the player's choice; the name must reach the race loader unchanged.
    onTrack("MiddayHighway_PreRace");
    EXPECT_EQ(menu->raceLoader->SceneName, "MiddayHighway_PreRace");

    // A second press while the run is on takes nothing.
    buttons[1]->PlaceBet();
    EXPECT_EQ(cash.GetCurrentAmount(), 3000);
    EXPECT_EQ(manager.CurrentCupData->currentState->cupBetsCount, 1);
}

}  // namespace
}  // namespace sr
