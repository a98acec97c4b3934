/*
 * Ends battles through the result controller on a booted save in a temporary folder and checks
 * that the screen, the controller's reward fields and the store agree. RaceLoopSave boots the game
 * and wires result screens, and the fixture gives each test its own folder and save. Tests read
 * balances and ratings first, because EndRace pays, counts the race and can replace the rival.
 * DoubleReward follows EndRace and pays when the video's callback is called. The kill tests repeat
 * these calls in a child process, kill it and read the save from the parent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/AdsController.h"
#include "ads/LocalAdScreen.h"
#include "app/BootCommand.h"
#include "car/CarDataJson.h"
#include "matchmaking/WinrateDifficultyState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/TempFolder.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "race/RaceResultController.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattleAssets.h"
#include "scenes/RaceAds.h"
#include "support/KilledChild.h"

namespace sr {
namespace {

using namespace std::chrono_literals;

/// A booted save with its rivals drawn, and result screens wired as a battle scene wires them.
class RaceLoopSave {
public:
    explicit RaceLoopSave(const std::filesystem::path& dataDir) {
        GameAssetsOptions options;
        options.dataDir = dataDir;
        std::string error;
        game = GameAssets::Create(engine, options, error);
        if (!game) {
            // Reported without ASSERT, which returns from the function and cannot be used in a
            // constructor; booted stays false.
            ADD_FAILURE() << error;
            return;
        }
        booted = RunBootChain(engine, *game, 10s);
        // Results need a current rival: ratings, rewards and the replacement after a win all refer
        // to the drawn list.
        meetup().UpdateOpponentsList();
    }

    MeetupManager& meetup() { return game->highwayBattles->meetupManager; }

    /// A battle's result controller with its result screen's texts and buttons.
    RaceResultController& NewResults() {
        // Each call makes a separate screen and controller, as one controller accepts a single end
        // of a battle. The new screen goes into whatever scene is active now.
        GameObject& screen = engine.scenes().activeScene().CreateGameObject("results");
        auto& r = screen.AddComponent<RaceResultController>();
        const HighwayBattleSceneAssets assets = game->highwayBattles->SceneAssets();
        r.rewards = assets.rewards;
        r.playerCarList = assets.playerCarList;
        r.winrateDifficultyManager = assets.winrateDifficultyManager;
        r.matchMaker = assets.matchMaker;
        r.meetupManager = assets.meetupManager;
        r.resultText = &screen.AddComponent<Text>();
        r.rewardXpText = &screen.AddComponent<Text>();
        r.rewardCreditsText = &screen.AddComponent<Text>();
        r.rewardDiamondsText = &screen.AddComponent<Text>();
        r.buttonsHolder = &screen.AddComponent<CanvasGroup>();
        r.ToGarageButton = &engine.scenes().activeScene().CreateGameObject("ToGarage", &screen);
        r.NextRaceButton = &engine.scenes().activeScene().CreateGameObject("NextRace", &screen);
        r.DoubleRewardButton = &engine.scenes().activeScene().CreateGameObject("DoubleReward", &screen);
        return r;
    }

    CarData StoredCar() {
        CarData record;
        // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT. A record
        // that fails to parse marks the test as failed and the record is still returned.
        EXPECT_TRUE(FromJson(game->store.GetString("carData-ND5"), record, "test"));
        return record;
    }
    WinrateDifficultyState StoredWinrate() {
        WinrateDifficultyState state;
        EXPECT_TRUE(FromJson(game->store.GetString("currentWinrateDifficulty"), state, "test"));
        return state;
    }
    /// Experience of the current car counted in experience (research points · 100 + the rest).
    int StoredExperience() {
        const CarData car = StoredCar();
        return car.tuningPoints * 100 + car.tuningExperience;
    }

    // Declared before game, so the assets built on the engine are destroyed before it.
    Engine engine;
    std::unique_ptr<GameAssets> game;
    bool booted = false;
};

class RaceResult : public ::testing::Test {
protected:
    void SetUp() override {
        // The console switch is shared by the whole test program, so TearDown turns it back on;
        // googletest calls TearDown even when an ASSERT here fails.
        Log::SetConsoleEnabled(false);
        ASSERT_TRUE(save.booted);
        ASSERT_EQ(save.meetup().rivalCount(), 5);
    }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    // The order of these three matters: the save opens the folder's path, and store refers into
    // the save. Destruction runs the other way, so the folder goes last.
    test::TempFolder folder;
    RaceLoopSave save{folder.Path()};
    PrefStore& store = save.game->store;
};

TEST_F(RaceResult, AWinPaysExactlyWhatTheScreenShows) {
    const int cashBefore = store.GetInt("playerCash");
    const int gemsBefore = store.GetInt("playerDiamonds");
    const int xpBefore = save.StoredExperience();
    // Both ratings and the rival's preset are read before EndRace, which puts another rival in
    // that slot; read afterwards, they would give the wrong expected reward.
    const int playerPR = save.meetup().GetPlayersPR();
    const int opponentPR = save.meetup().GetOpponentsPR();
    const int rivalIndex = save.meetup().CurrentRivalIndex();
    const int rivalPreset = save.meetup().opponentsCarSetupIndexes[static_cast<std::size_t>(rivalIndex)];

    RaceResultController& r = save.NewResults();
    r.EndRace(true, false, 85);

    const RacerLevelBalance& balance = save.game->racerLevelBalance;
    // 85 points are two whole 40s: (int)(0.65 · 2) = 1 more experience.
    EXPECT_EQ(r.rewardXp, balance.CalculateXPReward(true, playerPR, opponentPR) + 1);
    EXPECT_EQ(r.rewardCash, balance.CalculateCashReward(playerPR, opponentPR));
    EXPECT_GT(r.rewardCash, 0);
    EXPECT_EQ(r.rewardGems, 0);
    EXPECT_TRUE(r.outcomeStored);

    EXPECT_EQ(r.resultText->text, "You win!");
    // The line shows whole research points of the reward alone, so 790 experience reads "+7 RP".
    EXPECT_EQ(r.rewardXpText->text, "+" + std::to_string(r.rewardXp / 100) + " RP");
    EXPECT_EQ(r.rewardCreditsText->text, "+" + std::to_string(r.rewardCash) + " CR");
    EXPECT_EQ(r.rewardDiamondsText->text, "+0 GEMS");
    EXPECT_EQ(store.GetInt("playerCash"), cashBefore + r.rewardCash);
    EXPECT_EQ(store.GetInt("playerDiamonds"), gemsBefore);
    EXPECT_EQ(save.StoredExperience(), xpBefore + r.rewardXp);
    // The points gained also count experience left over from before: with 60 left, a reward of 790
    // makes 850 and gains 8 points, although the line says 7.
    EXPECT_EQ(r.researchPointsGained, (xpBefore % 100 + r.rewardXp) / 100);

    const CarData car = save.StoredCar();
    EXPECT_EQ(car.battlesCount, 1);
    EXPECT_EQ(car.battleWinsCount, 1);
    const WinrateDifficultyState winrate = save.StoredWinrate();
    EXPECT_EQ(winrate.CurrentTotalRacesCount, 1);
    EXPECT_EQ(winrate.CurrentWinsCount, 1);
    EXPECT_EQ(store.GetInt("currentWinStreak"), 1);
    // The rival just beaten made way for a fresh one.
    EXPECT_EQ(save.meetup().rivalCount(), 5);
    EXPECT_NE(save.meetup().opponentsCarSetupIndexes[static_cast<std::size_t>(rivalIndex)], rivalPreset);

    // Garage and next race are offered; no video is ready, so no doubling.
    EXPECT_TRUE(r.ToGarageButton->activeSelf());
    EXPECT_TRUE(r.NextRaceButton->activeSelf());
    EXPECT_FALSE(r.DoubleRewardButton->activeSelf());
    // The buttons are active but do not react until the fade has finished.
    EXPECT_FALSE(r.buttonsHolder->interactable);
    save.engine.RunFrames(60);  // the buttons fade in over a second of real time
    EXPECT_TRUE(r.buttonsHolder->interactable);
    EXPECT_EQ(r.buttonsHolder->alpha, 1.0f);

    // A second end of the same battle changes nothing.
    r.EndRace(false, true, 0);
    EXPECT_EQ(store.GetInt("playerCash"), cashBefore + r.rewardCash);
    EXPECT_EQ(save.StoredWinrate().CurrentTotalRacesCount, 1);
}

// One way a battle can end and what the save must hold afterwards. It is the first battle of a new
// save, so crashes and wins are 0 or 1.
struct OutcomeCase {
    const char* name;
    bool isWin;
    bool byCrash;
    int score;
    const char* text;
    int crashes;
    int wins;
    int scoreXp;  ///< experience from the score with the 0.65 multiplier
};

class RaceOutcome : public RaceResult, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(RaceOutcome, TextWinRateStreakAndExperience) {
    const OutcomeCase& c = GetParam();
    // Four wins in a row put both rules within one race: a win makes the fifth, which pays gems,
    // and a loss has a streak to reset.
    store.SetInt("currentWinStreak", 4);
    const int cashBefore = store.GetInt("playerCash");
    const int xpBefore = save.StoredExperience();
    const int playerPR = save.meetup().GetPlayersPR();
    const int opponentPR = save.meetup().GetOpponentsPR();

    RaceResultController& r = save.NewResults();
    r.EndRace(c.isWin, c.byCrash, c.score);

    EXPECT_EQ(r.resultText->text, c.text);
    // The score's experience is added on top of the win or loss reward, and a crash keeps it too.
    EXPECT_EQ(r.rewardXp, save.game->racerLevelBalance.CalculateXPReward(c.isWin, playerPR, opponentPR) + c.scoreXp);
    EXPECT_EQ(save.StoredExperience(), xpBefore + r.rewardXp);
    const WinrateDifficultyState winrate = save.StoredWinrate();
    EXPECT_EQ(winrate.CurrentTotalRacesCount, 1);
    EXPECT_EQ(winrate.CurrentCrashesCount, c.crashes);
    EXPECT_EQ(winrate.CurrentWinsCount, c.wins);
    if (c.isWin) {
        // The fifth win in a row pays its five gems with the win.
        EXPECT_EQ(store.GetInt("currentWinStreak"), 5);
        EXPECT_EQ(r.rewardGems, 5);
        EXPECT_EQ(r.rewardDiamondsText->text, "+5 GEMS");
    } else {
        // The default of -1 tells a stored 0 from a missing key.
        EXPECT_EQ(store.GetInt("currentWinStreak", -1), 0);
        EXPECT_EQ(r.rewardCash, 0);
        EXPECT_EQ(r.rewardGems, 0);
        EXPECT_EQ(store.GetInt("playerCash"), cashBefore);
        EXPECT_EQ(r.rewardCreditsText->text, "+0 CR");
    }
}

// Experience is cut, not rounded: 200 points are five 40s, 5 · 0.65 = 3.25, so 3; 400 points are
// ten, 6.5, so 6. The name function gives each case its test name, which googletest requires to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RaceOutcome,
    ::testing::Values(OutcomeCase{"Win", true, false, 0, "You win!", 0, 1, 0},
                      OutcomeCase{"Crash", false, true, 200, "You crashed", 1, 0, 3},
                      OutcomeCase{"GiveUp", false, false, 0, "You lose", 0, 0, 0},
                      // The score is cut to whole 40s before the multiplier: 79 is one, 80 two.
                      OutcomeCase{"LossScore79", false, false, 79, "You lose", 0, 0, 0},
                      OutcomeCase{"LossScore80", false, false, 80, "You lose", 0, 0, 1},
                      OutcomeCase{"WinScore400", true, false, 400, "You win!", 0, 1, 6}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST_F(RaceResult, ADoubledRewardPaysTheSameAgainAndShowsTwice) {
    // The win raises the streak to 3, which pays three gems, so the doubling has gems to double as
    // well.
    store.SetInt("currentWinStreak", 2);
    RaceResultController& r = save.NewResults();
    std::function<void()> grant;
    r.rewardedVideoReady = [] { return true; };
    // Holds the callback back instead of calling it, so the test can look at the save between the
    // click and the grant.
    r.showRewardedVideo = [&](std::function<void()> onGranted) { grant = std::move(onGranted); };
    std::vector<std::string> flow;
    r.recordUserFlow = [&](const std::string& event) { flow.push_back(event); };
    const int cashBefore = store.GetInt("playerCash");
    const int gemsBefore = store.GetInt("playerDiamonds");
    const int xpBefore = save.StoredExperience();

    r.EndRace(true, false, 0);
    ASSERT_TRUE(r.DoubleRewardButton->activeSelf());
    EXPECT_EQ(r.rewardGems, 3);
    r.DoubleReward();
    // A video not watched to the end doubles nothing.
    EXPECT_EQ(store.GetInt("playerCash"), cashBefore + r.rewardCash);
    ASSERT_TRUE(grant);
    grant();
    EXPECT_TRUE(r.doubleRewardUsed);
    EXPECT_FALSE(r.DoubleRewardButton->activeSelf());
    // The grant pays the same amounts once more on top of what EndRace stored; the gems go from 3
    // to 6 in all.
    EXPECT_EQ(store.GetInt("playerCash"), cashBefore + 2 * r.rewardCash);
    EXPECT_EQ(store.GetInt("playerDiamonds"), gemsBefore + 6);
    EXPECT_EQ(save.StoredExperience(), xpBefore + 2 * r.rewardXp);
    EXPECT_EQ(r.rewardCreditsText->text, "+" + std::to_string(2 * r.rewardCash) + " CR");
    EXPECT_EQ(r.rewardDiamondsText->text, "+6 GEMS");
    EXPECT_EQ(flow, (std::vector<std::string>{"UserFlow:DoubleRewardBattleClicked",
                                              "UserFlow:DoubleRewardBattleGranted"}));
    grant();  // granted once only
    EXPECT_EQ(store.GetInt("playerCash"), cashBefore + 2 * r.rewardCash);
}

TEST_F(RaceResult, DoublingALossDoublesOnlyTheExperience) {
    RaceResultController& r = save.NewResults();
    r.showRewardedVideo = [](std::function<void()> onGranted) { onGranted(); };
    // A video is ready, so the hidden button below can be put down to the loss alone.
    r.rewardedVideoReady = [] { return true; };
    const int cashBefore = store.GetInt("playerCash");
    const int xpBefore = save.StoredExperience();
    r.EndRace(false, false, 0);
    EXPECT_FALSE(r.DoubleRewardButton->activeSelf());  // only a win offers it
    // Calls the grant directly, past the hidden button. The loss paid no cash, so twice that is
    // still nothing, while the experience is added a second time.
    r.OnDoubleRewardGranted();
    EXPECT_EQ(save.StoredExperience(), xpBefore + 2 * r.rewardXp);
    EXPECT_EQ(store.GetInt("playerCash"), cashBefore);
    EXPECT_EQ(r.rewardCreditsText->text, "+0 CR");
}

TEST_F(RaceResult, ATournamentBattleMovesTheCupOnAndLeavesTheStreakAndRivals) {
    // An ordinary win would raise this to 3 and pay three gems, so a streak still at 2 shows that
    // the cup battles left it alone.
    store.SetInt("currentWinStreak", 2);
    TournamentManager& cups = save.game->tournamentManager;
    ASSERT_FALSE(cups.TournamentCupsData.empty());
    TournamentCupData& cup = cups.TournamentCupsData.front();
    ASSERT_TRUE(cups.EnterCup(cup, save.game->playerCredits));
    const int rivalPreset = save.meetup().opponentsCarSetupIndexes[0];
    const auto tournamentResults = [&] {
        RaceResultController& r = save.NewResults();
        r.isTournament = true;
        r.tournamentManager = &cups;
        // Videos are ready here too, so the missing double button comes from the tournament and
        // not from a lack of ads.
        r.rewardedVideoReady = [] { return true; };
        r.showRewardedVideo = [](std::function<void()>) {};
        // Returned as a pointer because a lambda's deduced return type drops the reference and
        // would copy the controller.
        return &r;
    };

    // TOP 8 won: no pay yet, the cup goes on to its next battle.
    RaceResultController& top8 = *tournamentResults();
    // Read after EnterCup, so whatever entering does to the cash stays out of the comparison.
    const int cashBefore = store.GetInt("playerCash");
    top8.EndRace(true, false, 0);
    EXPECT_EQ(top8.rewardCash, 0);
    EXPECT_EQ(store.GetInt("playerCash"), cashBefore);
    EXPECT_TRUE(top8.NextRaceButton->activeSelf());
    EXPECT_TRUE(top8.ToGarageButton->activeSelf());  // the run waits in the garage
    EXPECT_FALSE(top8.DoubleRewardButton->activeSelf());

    // The FINAL won: the cup pays its champion, and only that is shown.
    cups.AddWin();
    const int gemsBefore = store.GetInt("playerDiamonds");
    RaceResultController& final = *tournamentResults();
    final.EndRace(true, false, 0);
    EXPECT_EQ(final.rewardCash, cup.currentCashReward);
    EXPECT_EQ(final.rewardGems, cup.currentDiamondReward);
    EXPECT_EQ(store.GetInt("playerCash"), cashBefore + cup.currentCashReward);
    EXPECT_EQ(store.GetInt("playerDiamonds"), gemsBefore + cup.currentDiamondReward);
    EXPECT_EQ(final.rewardCreditsText->text, "+" + std::to_string(cup.currentCashReward) + " CR");
    EXPECT_FALSE(cups.isTournamentActive());
    EXPECT_TRUE(final.ToGarageButton->activeSelf());
    EXPECT_FALSE(final.NextRaceButton->activeSelf());
    EXPECT_FALSE(final.DoubleRewardButton->activeSelf());

    // The ordinary streak and rivals are not the cup's; the win-rate counts both battles.
    EXPECT_EQ(store.GetInt("currentWinStreak"), 2);
    // An ordinary win replaces the beaten rival, as the first test shows; a cup battle must leave
    // the list as drawn.
    EXPECT_EQ(save.meetup().opponentsCarSetupIndexes[0], rivalPreset);
    EXPECT_EQ(save.StoredWinrate().CurrentWinsCount, 2);
    EXPECT_EQ(save.StoredCar().battlesCount, 2);
}

TEST_F(RaceResult, LeavingGoesThroughTheInterstitialUnlessTheRewardWasDoubled) {
    struct Case {
        const char* what;
        bool doubled;
        bool toGarage;
        bool interstitial;
        const char* scene;
    } cases[] = {{"garage", false, true, true, "Garage_scene"},
                 {"garage after doubling", true, true, false, "Garage_scene"},
                 {"next race", false, false, true, "MiddayHighway_PreRace"}};
    for (const Case& c : cases) {
        std::string loaded;
        // Registered again in each pass, because the function refers to this pass's loaded string,
        // which is gone when the pass ends.
        save.engine.scenes().RegisterScene("MiddayHighway_PreRace", [&](Scene&) { loaded = "MiddayHighway_PreRace"; });
        save.engine.scenes().RegisterScene("Garage_scene", [&](Scene&) { loaded = "Garage_scene"; });
        RaceResultController& r = save.NewResults();
        r.PreRaceSceneName = "MiddayHighway_PreRace";
        int interstitials = 0;
        // Calls the continuation at once, as if the ad had been closed, and counts how often an ad
        // was asked for.
        r.showInterstitial = [&](std::function<void()> after) {
            ++interstitials;
            after();
        };
        // Grants at once, so in the doubling case the reward is already used when the garage is
        // asked for.
        r.showRewardedVideo = [](std::function<void()> onGranted) { onGranted(); };
        r.EndRace(true, false, 0);
        if (c.doubled) r.DoubleReward();
        c.toGarage ? r.LoadGarageInter() : r.NextRaceInter();
        // Gives the requested scene load some frames to happen before the result is read.
        save.engine.RunFrames(10);
        EXPECT_EQ(interstitials, c.interstitial ? 1 : 0) << c.what;
        EXPECT_EQ(loaded, c.scene) << c.what;
        EXPECT_EQ(save.engine.time().timeScale(), 1.0f) << c.what;
    }
}

// A child plays race after race on a real save, reporting each finished result;
// it is killed without warning at a different moment each round. The save must
// hold every reported race, and every race whole: the win-rate count, the car's
// statistics, the streak, its gems, the cash and the experience always agree.
TEST(RaceResultKill, AKillDuringTheResultsLeavesAllOfTheRaceOrNone) {
    Log::SetConsoleEnabled(false);
    test::TempFolder folder;
    { RaceLoopSave first(folder.Path()); ASSERT_TRUE(first.booted); }
    struct Report {
        int races;
        int cash;
        int experience;
    };
    // Adds up the gems of an unbroken streak: in each five wins the third pays 3 and the fifth
    // pays 5. For 8 wins that is 3 + 5 + 3 = 11.
    const auto gemsForStreak = [](int streak) {
        int gems = 0;
        for (int s = 1; s <= streak; ++s) gems += s % 5 == 0 ? 5 : (s % 5 == 3 ? 3 : 0);
        return gems;
    };
    // Collected over all rounds, because the rounds share one folder and the race count carries on
    // from one to the next.
    std::vector<Report> reports;
    // After how many reported races, and how long after the last report, the kill comes:
    // the delays move it from the first write of the next race into its later ones.
    const struct {
        int reports;
        int micros;
    } kills[] = {{0, 0}, {1, 0}, {2, 150}, {4, 400}, {6, 900}, {8, 1600}, {10, 2500}, {14, 4000}, {20, 6000}};
    for (const auto [killAfter, delayMicros] : kills) {
        const auto child = test::RunAndKill<Report>({killAfter, delayMicros}, [&](const test::ReportPipe<Report>& pipe) {
            RaceLoopSave save(folder.Path());
            // The loop has no way out, so the child can end only by the kill or by a fault, which
            // DiedOfSigkill tells apart.
            for (;;) {
                RaceResultController& r = save.NewResults();
                r.EndRace(true, false, 120);
                // Sent after EndRace has returned, so a reported race must already survive the
                // kill.
                pipe.Send({save.StoredWinrate().CurrentTotalRacesCount, save.game->store.GetInt("playerCash"),
                           save.StoredExperience()});
            }
        });
        reports.insert(reports.end(), child.reports.begin(), child.reports.end());
        ASSERT_TRUE(child.DiedOfSigkill()) << "the child died of something else";

        // Opens the file afresh in the parent, so it sees what the child left on disk and nothing
        // from its memory.
        PrefStore store(PrefStore::FileIn(folder.Path()));
        WinrateDifficultyState winrate;
        ASSERT_TRUE(FromJson(store.GetString("currentWinrateDifficulty"), winrate, "test"));
        CarData car;
        ASSERT_TRUE(FromJson(store.GetString("carData-ND5"), car, "test"));
        const int races = winrate.CurrentTotalRacesCount;
        if (!reports.empty()) {
            // At least, not exactly: a kill between storing a race and reporting it leaves the
            // save one race ahead.
            EXPECT_GE(races, reports.back().races) << "a reported race was lost";
        }
        // The child only ever wins, so battles, wins, streak and win-rate totals must all be the
        // same number.
        EXPECT_EQ(car.battlesCount, races) << "car statistics and win-rate disagree";
        EXPECT_EQ(car.battleWinsCount, races);
        EXPECT_EQ(winrate.CurrentWinsCount, races);
        EXPECT_EQ(store.GetInt("currentWinStreak"), races);
        // The 10 is the balance before any race; after 8 wins the store must hold 10 + 11 = 21.
        EXPECT_EQ(store.GetInt("playerDiamonds"), 10 + gemsForStreak(races)) << "gems and streak disagree";
        for (const Report& r : reports) {
            // Cash and experience are compared only with a report of the same race count. If the
            // last race was stored but not reported, no report fits and just the counts above are
            // checked.
            if (r.races != races) continue;
            EXPECT_EQ(store.GetInt("playerCash"), r.cash) << "cash of race " << races;
            EXPECT_EQ(car.tuningPoints * 100 + car.tuningExperience, r.experience) << "experience of race " << races;
        }
    }
    // The report counts in kills add up to 65, so fewer would mean that a child stopped before its
    // kill was due.
    EXPECT_GE(reports.size(), 65u);
    Log::SetConsoleEnabled(true);
}

// Experience is cut to whole hundreds, so 99 shows as 0, and the singular is used for exactly one
// gem.
TEST(RaceResultLines, RewardLinesAsTheScreenWritesThem) {
    EXPECT_EQ(RaceResultController::ExperienceLine(790), "+7 RP");
    EXPECT_EQ(RaceResultController::ExperienceLine(99), "+0 RP");
    EXPECT_EQ(RaceResultController::CashLine(3400), "+3400 CR");
    EXPECT_EQ(RaceResultController::GemsLine(1), "+1 GEM");
    EXPECT_EQ(RaceResultController::GemsLine(2), "+2 GEMS");
    EXPECT_EQ(RaceResultController::GemsLine(0), "+0 GEMS");
}

// The doubled reward through the game's own ad network: the video is watched to its end
// once, however often DOUBLE REWARD is pressed while it plays, and pays once.
TEST_F(RaceResult, ARepeatedDoubleClickPlaysOneVideoAndPaysOnce) {
    AdsController* ads = save.game->ads();
    ASSERT_NE(ads, nullptr);
    // The card is looked up in the persistent scene, not in the active scene where the result
    // screens are made.
    LocalAdScreen* card = save.engine.scenes().persistentScene().FindObjectOfType<LocalAdScreen>();
    ASSERT_NE(card, nullptr);
    // The ad needs frames to become ready; the limit of 100 makes one that never does fail the
    // next line instead of hanging the test.
    for (int i = 0; i < 100 && !ads->IsRewardedReady(); ++i) save.engine.RunFrames(1);
    ASSERT_TRUE(ads->IsRewardedReady());
    RaceResultController& r = save.NewResults();
    // Connects the controller to the game's ad services, in place of the hand-written callbacks of
    // the other tests.
    RaceAds::Connect(r.gameObject(), r, save.game->highwayBattles->adServices);
    r.EndRace(true, false, 0);
    ASSERT_TRUE(r.DoubleRewardButton->activeSelf());
    // Taken after EndRace, so it includes the first payment and the doubling has to add exactly
    // one more.
    const int cashAfterRace = store.GetInt("playerCash");
    const int xpAfterRace = save.StoredExperience();

    r.DoubleReward();
    ASSERT_TRUE(card->isShowing());
    r.DoubleReward();  // pressed again under the card: the same video, nothing more
    const float length = save.game->serviceSettings.localAdNetwork.rewardedSeconds;
    // Runs a second longer than the video at 0.02 s a frame; a 5 s video would get about 300
    // frames.
    for (int i = 0; i * 0.02f < length + 1.0f; ++i) save.engine.RunFrames(1);
    card->Close();
    save.engine.RunFrames(2);
    r.DoubleReward();  // the button is gone; a stray press does nothing
    save.engine.RunFrames(2);
    EXPECT_FALSE(card->isShowing());
    EXPECT_EQ(store.GetInt("playerCash"), cashAfterRace + r.rewardCash);
    EXPECT_EQ(save.StoredExperience(), xpAfterRace + r.rewardXp);
    // Works the shown amount out from the store: with 1000 before the race and a reward of 300,
    // the store goes to 1300 and then 1600, and 1600 - (1300 - 300) = 600 is both payments.
    EXPECT_EQ(r.rewardCreditsText->text, RaceResultController::CashLine(store.GetInt("playerCash") -
                                                                          (cashAfterRace - r.rewardCash)))
        << "the line shows what was stored";
}

// A child wins race after race and doubles each reward, reporting the stored save after each
// race and, before each doubling, the save it expects the doubling to leave; it is killed at a
// different moment each round. The stored save is always a reported one, never a doubling half
// done (cash doubled, experience not) or done twice.
TEST(RaceResultKill, AKillDuringTheDoublingLeavesItWholeOrUndone) {
    Log::SetConsoleEnabled(false);
    test::TempFolder folder;
    { RaceLoopSave first(folder.Path()); ASSERT_TRUE(first.booted); }
    // Describes a save the parent may find. With beforeDoubling set, the amounts are those
    // expected after the doubling, worked out before it starts.
    struct Report {
        int races;
        int cash;
        int experience;
        int gems;
        bool beforeDoubling;
    };
    // Each race sends two reports, so the sixth comes just before the third race's doubling; the
    // delays then move the kill through that doubling and into later work.
    const int delays[] = {0, 100, 300, 700, 1200, 2000, 3500, 5000};
    int doublingsSeen = 0;
    for (const int delayMicros : delays) {
        // Let it play a few races, then kill it a little later each round.
        const auto child = test::RunAndKill<Report>({6, delayMicros}, [&](const test::ReportPipe<Report>& pipe) {
            RaceLoopSave save(folder.Path());
            for (;;) {
                RaceResultController& r = save.NewResults();
                r.rewardedVideoReady = [] { return true; };
                // Grants inside the call, so the reward is paid and stored before DoubleReward
                // returns.
                r.showRewardedVideo = [](std::function<void()> onGranted) { onGranted(); };
                r.EndRace(true, false, 120);
                PrefStore& store = save.game->store;
                const int races = save.StoredWinrate().CurrentTotalRacesCount;
                const Report raced{races, store.GetInt("playerCash"), save.StoredExperience(),
                                   store.GetInt("playerDiamonds"), false};
                pipe.Send(raced);
                // Sent before the doubling, since a kill right after it would leave no time to
                // report. A race that leaves 1000 cash with a reward of 300 sends 1000 and then
                // 1300.
                pipe.Send({races, raced.cash + r.rewardCash, raced.experience + r.rewardXp, raced.gems + r.rewardGems,
                           true});
                r.DoubleReward();
                // A second press must change nothing; if it paid again, the cash would be 1600 in
                // that example and match neither report.
                r.DoubleReward();
            }
        });
        // Only this round's reports are used, unlike in the other kill test, so the save is
        // compared with what this child sent.
        const std::vector<Report>& reports = child.reports;
        ASSERT_TRUE(child.DiedOfSigkill()) << "the child died of something else";
        ASSERT_FALSE(reports.empty());

        PrefStore store(PrefStore::FileIn(folder.Path()));
        WinrateDifficultyState winrate;
        ASSERT_TRUE(FromJson(store.GetString("currentWinrateDifficulty"), winrate, "test"));
        CarData car;
        ASSERT_TRUE(FromJson(store.GetString("carData-ND5"), car, "test"));
        const int races = winrate.CurrentTotalRacesCount;
        const Report stored{races, store.GetInt("playerCash"), car.tuningPoints * 100 + car.tuningExperience,
                            store.GetInt("playerDiamonds"), false};
        ASSERT_GE(races, reports.back().races) << "a reported race was lost";
        // There are no reported amounts to compare such a race with, so the round ends here
        // without a match.
        if (races > reports.back().races) continue;  // the next race was stored before it was reported
        bool matches = false;
        for (const Report& r : reports) {
            if (r.races != races) continue;
            // All three amounts must fit the same report: doubled cash with undoubled experience
            // matches neither the race nor its doubling.
            if (r.cash == stored.cash && r.experience == stored.experience && r.gems == stored.gems) {
                matches = true;
                // Counts the rounds whose save matches a finished doubling.
                doublingsSeen += r.beforeDoubling ? 1 : 0;
            }
        }
        EXPECT_TRUE(matches) << "race " << races << ": cash " << stored.cash << ", experience " << stored.experience
                             << ", gems " << stored.gems << " is neither the race's save nor its doubling's";
    }
    // Without this, the test would also pass if every kill came before a doubling was stored, and
    // would say nothing about doublings.
    EXPECT_GT(doublingsSeen, 0) << "no round ended with a doubling stored";
    Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace sr
