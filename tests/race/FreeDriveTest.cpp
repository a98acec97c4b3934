/*
 * Plays the end of a free drive and the screens around it in a headless engine, without a road or
 * a driven car. Damage or a stop reaches the match, the match hands score and health used to the
 * results, and the results pay cash and experience and fill their labels. A second fixture builds
 * on the first and lays the pause screen, slow motion and touch controls over the same run, all of
 * which share the engine's time scale. The remaining tests check the experience formula, the
 * stored car record with the rolling balances, and the memory use of the event overlay.
 */
#include <gtest/gtest.h>
#include <spdlog/fmt/fmt.h>

#include <string>
#include <vector>

#include "car/CarDataJson.h"
#include "freedrive/DrivingEventsManager.h"
#include "freedrive/GameplayEventsDisplay.h"
#include "platform/core/Engine.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "platform/ui/Text.h"
#include "progression/PlayerCreditsData.h"
#include "progression/PlayerCreditsDisplayController.h"
#include "support/AllocationCounter.h"
#include "race/FreeDriveMatchController.h"
#include "race/FreeDriveOverlayDisplay.h"
#include "race/FreeDriveMenuController.h"
#include "race/FreeDriveSessionController.h"
#include "race/FreestyleResultController.h"
#include "race/GamePauseController.h"
#include "tuning/CarTuningExperienceDisplayController.h"
#include "tuning/TuningMenuRig.h"

namespace sr {
namespace {

/// A free drive's end without a road: the scoring, the match rules and the results.
class FreeDriveEnd : public ::testing::Test {
protected:
    // Joins scoring, match and results by hand, then initialises the events before the match. The
    // experience callback records what it is paid and returns 0, so the research line on the
    // results cannot come from its return value.
    FreeDriveEnd() {
        GameObject& session = scene().CreateGameObject("session");
        events = &session.AddComponent<DrivingEventsManager>();
        results = &session.AddComponent<FreestyleResultController>();
        match = &session.AddComponent<FreeDriveMatchController>();
        match->drivingEventsManager = events;
        match->resultController = results;
        results->creditsData = &cash;
        results->addExperienceToCurrentCar = [this](int xp) {
            experiencePaid.push_back(xp);
            return 0;
        };
        results->resultPointsText = &session.AddComponent<Text>();
        results->rewardXpText = &scene().CreateGameObject("xp").AddComponent<Text>();
        results->rewardCreditsText = &scene().CreateGameObject("cr").AddComponent<Text>();
        results->restartButton = &scene().CreateGameObject("restart");
        results->DoubleRewardButton = &scene().CreateGameObject("double");
        events->Initialize(nullptr, nullptr);
        match->Initialize(scene().CreateGameObject("car").transform());
    }
    Scene& scene() { return engine.scenes().activeScene(); }

    // Members are built from top to bottom and destroyed in reverse. The store opens a file inside
    // the folder and the cash is built on the store. The engine comes after them so that its
    // components, which hold a pointer to the cash, are gone before the cash is.
    test::TempFolder folder;
    PrefStore store{folder.Path() / "prefs.db"};
    PlayerCreditsData cash{store};
    Engine engine{EngineOptions{.seed = 1, .headlessFrameMicros = 20000}};
    DrivingEventsManager* events = nullptr;
    FreestyleResultController* results = nullptr;
    FreeDriveMatchController* match = nullptr;
    std::vector<int> experiencePaid;
};

// The first ending wins: a hit that uses up the health or a stop by the player, whichever is
// first, fixes the reason and the health used, and later steps leave both alone. Two hits of 60
// add up to 120, yet the result reports 100, because no more than the whole health can be used.
TEST_F(FreeDriveEnd, TheRunEndsOnceByWhicheverComesFirst) {
    struct Case {
        const char* what;
        std::vector<const char*> steps;  ///< "hit N" (a hit of N health) or "stop"
        const char* reason;
        int hpUsed;
    } cases[] = {
        {"a wreck uses the whole health", {"hit 60", "hit 60"}, "crash", 100},
        {"stopping reports the health used so far", {"hit 30", "stop"}, "stopped", 30},
        {"stopping unhurt", {"stop"}, "stopped", 0},
        {"a wreck after stopping changes nothing", {"hit 10", "stop", "hit 200"}, "stopped", 10},
        {"stopping after a wreck changes nothing", {"hit 200", "stop"}, "crash", 100},
    };
    for (const Case& c : cases) {
        // One match serves all the cases, so the old result is dropped and both parts are
        // initialised again. Without that, the ending of the previous case would still stand and
        // the next steps would be ignored.
        results->result.reset();
        events->Initialize(nullptr, nullptr);
        match->Initialize(*match->playerCar);
        // The table holds C strings, and each is turned into a std::string here for the comparison
        // and for substr. Cutting four characters drops "hit " and leaves the number: "hit 60"
        // gives 60.
        for (const std::string step : c.steps) {
            if (step == "stop") match->PlayerEndRace();
            else events->CollisionDamage(std::stoi(step.substr(4)));
        }
        ASSERT_TRUE(results->result.has_value()) << c.what;
        EXPECT_STREQ(match->endReason(), c.reason) << c.what;
        EXPECT_EQ(results->result->playerHpUsed, c.hpUsed) << c.what;
        EXPECT_FALSE(results->result->byCrash) << c.what;  // a wreck is told by its health
        EXPECT_FALSE(match->isRaceActive()) << c.what;
    }
}

// Experience is the score times the multiplier, divided by 40, and only the end result loses its
// fraction. With 2.5 and 39 that is 97.5 / 40 = 2.4, so 2; cutting the score to a multiple of 40
// first would give 0. In the same way 0.65 x 1000 is 650, and 650 / 40 = 16.25 pays 16.
TEST(FreeDriveExperience, TheScoreIsNotCutToMultiplesOf40) {
    struct Case {
        float mult;
        int score;
        int xp;
    } cases[] = {{1.0f, 39, 0}, {2.5f, 39, 2}, {1.0f, 41, 1}, {1.0f, 8000, 200}, {0.65f, 1000, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(FreestyleResultController::ExperienceForScore(c.mult, c.score), c.xp)
            << c.mult << " x " << c.score;
}

// Each case ends a run of 10000 points, worth 10000 / 40 = 250 experience at multiplier 1.
// Doubling is offered only when milestone cash was paid and a video is ready. A test drive still
// pays the cash and may double it, but gives no experience and hides the restart button.
TEST_F(FreeDriveEnd, PaysMilestoneCashAndExperienceAndOffersDoublingOnlyForCash) {
    struct Case {
        const char* what;
        int milestoneCash;
        bool testDrive;
        bool videoReady;
        int xp;
        bool doubleOffered;
        bool restartShown;
    } cases[] = {
        {"milestone passed", 5000, false, true, 250, true, true},
        {"no milestone passed: experience but no doubling", 0, false, true, 250, false, true},
        {"no video ready", 5000, false, false, 250, false, true},
        {"test drive: cash, no experience, no restart", 5000, true, true, 0, true, false},
    };
    for (const Case& c : cases) {
        FreestyleResultController& r = scene().CreateGameObject(c.what).AddComponent<FreestyleResultController>();
        r.creditsData = &cash;
        r.testDriveInProgress = c.testDrive;
        r.FreeDriveScoreXpMult = 1.0f;
        r.DoubleRewardButton = &scene().CreateGameObject("double");
        r.restartButton = &scene().CreateGameObject("restart");
        r.rewardXpText = &scene().CreateGameObject("xp").AddComponent<Text>();
        r.rewardCreditsText = &scene().CreateGameObject("cr").AddComponent<Text>();
        r.resultPointsText = &scene().CreateGameObject("pts").AddComponent<Text>();
        std::vector<int> ringPoints;
        r.milestoneCashReward = [&](int score, int, float) {
            ringPoints.push_back(score);
            return c.milestoneCash;
        };
        experiencePaid.clear();
        r.addExperienceToCurrentCar = [this](int xp) {
            experiencePaid.push_back(xp);
            return 0;
        };
        r.rewardedVideoReady = [&] { return c.videoReady; };
        // The wallet belongs to the fixture and keeps the payments of earlier cases, so each case
        // measures from the balance it finds.
        const int cashBefore = cash.GetCurrentAmount();

        r.EndRace(false, 10000, 40, 2.5f);
        EXPECT_EQ(r.resultPointsText->text, "+10000 pts") << c.what;
        EXPECT_EQ(ringPoints, std::vector<int>{10000}) << c.what;  // the ring moves in a test drive too
        EXPECT_EQ(r.rewardCash, c.milestoneCash) << c.what;
        EXPECT_EQ(cash.GetCurrentAmount(), cashBefore + c.milestoneCash) << c.what;
        EXPECT_EQ(r.rewardXp, c.xp) << c.what;
        // In a test drive the list must be empty: the callback is not called at all, not even with
        // 0.
        EXPECT_EQ(experiencePaid, c.testDrive ? std::vector<int>{} : std::vector<int>{c.xp}) << c.what;
        EXPECT_EQ(r.DoubleRewardButton->activeSelf(), c.doubleOffered) << c.what;
        EXPECT_EQ(r.restartButton->activeSelf(), c.restartShown) << c.what;
        if (!c.doubleOffered) continue;

        // The grant adds the milestone cash once more, so 5000 becomes 10000 in the wallet and on
        // the label. It also takes the button away, and a repeated grant finds nothing left to
        // pay.
        r.OnDoubleRewardGranted();
        r.OnDoubleRewardGranted();  // a second grant pays nothing more
        EXPECT_EQ(cash.GetCurrentAmount(), cashBefore + 2 * c.milestoneCash) << c.what;
        EXPECT_EQ(r.rewardCreditsText->text, fmt::format("+{} CR", 2 * c.milestoneCash)) << c.what;
        EXPECT_FALSE(r.DoubleRewardButton->activeSelf()) << c.what;
    }
}

// Experience short of a whole research point lives only in the car's record, so
// the run's end stores the record with it: quitting after a short drive keeps it.
// The balances on the results start where they stood and end on what was paid.
TEST(FreeDriveRewards, ExperienceShortOfAPointIsStoredAndTheBalancesEndOnThePayout) {
    // The car starts with 400 cash and 5 research points. Here the experience callback goes to the
    // real points manager, so a payment runs through the car's record and the store. The rig's
    // store, not the objects in memory, is what the experience checks read.
    testing::TuningMenuRig t;
    t.Own("S15", 400, 5);
    FreestyleResultController& r = t.rig.scene().CreateGameObject("results").AddComponent<FreestyleResultController>();
    r.playerCarList = &t.garage;
    r.creditsData = &t.cash;
    r.store = t.store.get();
    r.FreeDriveScoreXpMult = 1.0f;
    r.milestoneCashReward = [](int, int, float) { return 1000; };
    r.addExperienceToCurrentCar = [&t](int xp) { return t.points.AddExperienceToCurrentCar(xp); };
    GameObject& balances = t.rig.scene().CreateGameObject("balances");
    auto& shownCash = balances.AddComponent<PlayerCreditsDisplayController>();
    shownCash.SetWallet(&t.cash);
    shownCash.AutoUpdateOnStart = false;
    auto& shownPoints = balances.AddComponent<CarTuningExperienceDisplayController>();
    shownPoints.carTuningExperienceManager = &t.points;
    shownPoints.AutoUpdateOnStart = false;
    r.creditsDisplayController = &shownCash;
    r.carTuningExperienceDisplayController = &shownPoints;
    t.rig.engine.RunFrames(3);
    // Parses the car's record afresh from the store on each call, so experience that was added
    // only in memory would not show up here.
    const auto storedExperience = [&t] {
        CarData stored;
        EXPECT_TRUE(FromJson(t.store->GetString(PlayerCarList::CarDataKey("S15")), stored, "test"));
        return stored.tuningExperience;
    };
    // Must be called straight after a payment, before any frame runs. After the first payment the
    // shown cash has to lie from 400 up to, but not including, 1400, and the points still show 5.
    // The frames that follow cover the roll time with five to spare, and then both displays must
    // agree with the wallet and the points manager.
    const auto rollsUpToTheWallet = [&](const char* when, int cashBefore, int pointsBefore) {
        // Right after the payment the cash is on its way up from what it was, not there yet.
        EXPECT_GE(shownCash.CurrentCashAmount(), cashBefore) << when;
        EXPECT_LT(shownCash.CurrentCashAmount(), t.cash.GetCurrentAmount()) << when;
        EXPECT_EQ(shownPoints.CurrentCarTuningPoints, pointsBefore) << when;
        t.rig.engine.RunFrames(static_cast<int>(FreestyleResultController::kCashRollTime / t.rig.kFrame) + 5);
        EXPECT_EQ(shownCash.CurrentCashAmount(), t.cash.GetCurrentAmount()) << when;
        EXPECT_EQ(shownCash.LabelText(), std::to_string(t.cash.GetCurrentAmount())) << when;
        EXPECT_EQ(shownPoints.CurrentCarTuningPoints, t.points.GetCurrentCarTuningPoints()) << when;
    };

    r.EndRace(false, 5200, 0, 1.0f);  // 130 experience: one research point and 30 over
    ASSERT_EQ(r.rewardXp, 130);
    EXPECT_EQ(storedExperience(), 30);
    EXPECT_EQ(t.points.GetCurrentCarTuningPoints(), 6);
    rollsUpToTheWallet("paid", 400, 5);
    EXPECT_EQ(shownCash.CurrentCashAmount(), 1400);
    // Doubling repeats the experience as well as the cash. The 30 left over plus 130 make 160,
    // which is one more point with 60 over, and the stored cash goes from 1400 to 2400.
    r.OnDoubleRewardGranted();
    EXPECT_EQ(storedExperience(), 60);
    EXPECT_EQ(t.store->GetInt(PlayerCreditsData::StoreKey), 2400);
    rollsUpToTheWallet("doubled", 1400, 6);
    EXPECT_EQ(shownPoints.CurrentCarTuningPoints, 7);
}

TEST_F(FreeDriveEnd, TheResultLinesShowPointsResearchAndCash) {
    results->milestoneCashReward = [](int, int, float) { return 7500; };
    results->FreeDriveScoreXpMult = 1.0f;
    // 12345 / 40 is 308.6, so 308 experience is paid. A research point takes 100 experience, so
    // the line shows 3.
    events->totalScore = 12345.0f;
    match->PlayerEndRace();
    EXPECT_EQ(results->resultPointsText->text, "+12345 pts");
    EXPECT_EQ(experiencePaid, std::vector<int>{308});
    EXPECT_EQ(results->rewardXpText->text, "+3 RP");
    EXPECT_EQ(results->rewardCreditsText->text, "+7500 CR");
}

// Slow motion is a time scale of the engine, not of the scene, so it would carry over into the
// garage if leaving did not put it back to 1.
TEST_F(FreeDriveEnd, LeavingClearsSlowMotionAndTheFreeze) {
    auto& session = scene().CreateGameObject("slomo").AddComponent<FreeDriveSessionController>();
    engine.RunFrames(1);  // the session starts (at time scale 1; without a car it goes no further)
    session.SwitchSloMo();
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.2f);
    // An empty scene under the garage's name gives the load something to switch to; the frames
    // after the call let the change of scene happen.
    engine.scenes().RegisterScene(FreestyleResultController::kGarageScene, [](Scene&) {});
    results->LoadGarageInter();
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_EQ(engine.scenes().activeScene().name(), FreestyleResultController::kGarageScene);
}

/// The free drive's menus over the run: pause screen, slow motion, and what the end leaves.
class FreeDriveMenus : public FreeDriveEnd {
protected:
    // Adds the menu parts to the run that the base fixture has already wired. The results and the
    // menu get the same pause controller, so ending a run from the pause screen meets a clock that
    // is already frozen and does not start a second freeze.
    FreeDriveMenus() {
        GameObject& object = scene().CreateGameObject("menus");
        pause = &object.AddComponent<GamePauseController>();
        session = &object.AddComponent<FreeDriveSessionController>();
        menu = &object.AddComponent<FreeDriveMenuController>();
        results->gamePauseController = pause;
        menu->pauseController = pause;
        menu->session = session;
        menu->match = match;
        menu->pauseButton = &scene().CreateGameObject("pause");
        menu->pauseScreen = &scene().CreateGameObject("screen");
        menu->slowMotionButton = &scene().CreateGameObject("slow");
        menu->slowMotionCaption = &menu->slowMotionButton->AddComponent<Text>();
        menu->touchControls = &scene().CreateGameObject("touch");
        engine.RunFrames(1);  // everything starts (the session, without a car, goes no further)
    }
    float timeScale() { return engine.time().timeScale(); }
    /// Shown: pause button, pause screen, slow-motion switch, touch controls.
    std::string Shown() const {
        // One digit for each object, in the order of the list. While driving it reads "1011":
        // everything but the pause screen. Under the pause screen it reads "0100", and after the
        // end "0000".
        std::string shown;
        for (GameObject* o : {menu->pauseButton, menu->pauseScreen, menu->slowMotionButton, menu->touchControls})
            shown += o->activeSelf() ? '1' : '0';
        return shown;
    }

    GamePauseController* pause = nullptr;
    FreeDriveSessionController* session = nullptr;
    FreeDriveMenuController* menu = nullptr;
};

// Slow motion and the pause both write the same time scale, so they must not overlap. Opening the
// pause screen switches slow motion off before the freeze, and the switch stays dead until the
// clock is back at 1. Otherwise slow motion could overwrite the frozen scale or the rise back to
// full speed.
TEST_F(FreeDriveMenus, PausingSwitchesSlowMotionOffAndResumingBringsFullSpeedBack) {
    EXPECT_EQ(Shown(), "1011");
    menu->SwitchSlowMotion();
    EXPECT_FLOAT_EQ(timeScale(), session->SloMoTimeScale);
    EXPECT_EQ(menu->slowMotionCaption->text, FreeDriveMenuController::kSlowMotionOn);

    menu->OpenPauseScreen();
    EXPECT_EQ(Shown(), "0100");
    EXPECT_FALSE(session->IsSloMo);
    EXPECT_EQ(menu->slowMotionCaption->text, FreeDriveMenuController::kSlowMotionOff);
    // The freeze is not checked at once: these frames give the clock time to come down to the
    // frozen scale, and the same number below lets it rise again.
    engine.RunFrames(20);
    EXPECT_TRUE(pause->isGamePaused);
    EXPECT_FLOAT_EQ(timeScale(), GamePauseController::kFrozenTimeScale);
    menu->SwitchSlowMotion();  // no slow motion under the pause screen
    EXPECT_FLOAT_EQ(timeScale(), GamePauseController::kFrozenTimeScale);

    menu->ClosePauseScreen();
    EXPECT_EQ(Shown(), "1011");
    menu->SwitchSlowMotion();  // nor while the clock thaws
    EXPECT_FALSE(session->IsSloMo);
    engine.RunFrames(20);
    EXPECT_FALSE(pause->isGamePaused);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(match->isRaceActive());
    // Switching works again once the thaw is over, which shows that the refusals above were
    // temporary.
    menu->SwitchSlowMotion();
    EXPECT_FLOAT_EQ(timeScale(), session->SloMoTimeScale);
}

// The run is over while the pause still holds the clock. The results must take over that freeze as
// it is: a thaw would let the world move behind them.
TEST_F(FreeDriveMenus, EndingTheRunFromThePauseScreenGoesStraightToTheResultsStillFrozen) {
    events->totalScore = 900.0f;
    menu->OpenPauseScreen();
    engine.RunFrames(20);
    menu->EndRunFromPauseScreen();
    ASSERT_TRUE(results->result.has_value());
    EXPECT_STREQ(match->endReason(), "stopped");
    engine.RunFrames(2);
    EXPECT_EQ(Shown(), "0000") << "only the results are left to press";
    EXPECT_TRUE(pause->isGamePaused);
    EXPECT_FLOAT_EQ(timeScale(), GamePauseController::kFrozenTimeScale);  // no second freeze, no thaw
    // With the run over, neither the pause screen nor slow motion may come back, and the clock
    // must stay where it is.
    menu->OpenPauseScreen();
    menu->SwitchSlowMotion();
    EXPECT_EQ(Shown(), "0000");
    EXPECT_FLOAT_EQ(timeScale(), GamePauseController::kFrozenTimeScale);
}

// The player did not open any menu here. The hit of 150 is more than the whole health of 100 and
// ends the match, and the menu clears its controls within the next frame.
TEST_F(FreeDriveMenus, AWreckClearsTheDrivingControlsAway) {
    events->CollisionDamage(150);
    ASSERT_TRUE(results->result.has_value());
    engine.RunFrames(1);
    EXPECT_EQ(Shown(), "0000");
    EXPECT_FALSE(menu->pauseScreenOpen());
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// The overlay builds its line from two text parts, a multiplier with one decimal and the points.
// That work may be done every frame, so it has to fit into memory the label and the overlay
// already own.
TEST(FreeDriveOverlay, ALongEventMessageReachesItsLabelWithoutNewMemory) {
    Engine engine{EngineOptions{.seed = 1, .headlessFrameMicros = 20000}};
    Scene& scene = engine.scenes().activeScene();
    GameObject& hud = scene.CreateGameObject("hud");
    auto& events = hud.AddComponent<GameplayEventsDisplay>();
    auto& overlay = hud.AddComponent<FreeDriveOverlayDisplay>();
    overlay.events = &events;
    overlay.messageText = &scene.CreateGameObject("message").AddComponent<Text>();
    overlay.pointsText = &scene.CreateGameObject("points").AddComponent<Text>();
    engine.RunFrames(1);  // the overlay starts

    events.PushNewMessage("NEAR MISS ", " COMBO ", 2.0f, 150);
    // The count starts after the push and LateUpdate is called directly, so neither the queueing
    // of the message nor the rest of an engine frame is measured. The text is compared after the
    // count is taken, because building a string for it could allocate too.
    const std::size_t before = testing::AllocationCount();
    overlay.LateUpdate();
    EXPECT_EQ(testing::AllocationCount() - before, 0u);
    EXPECT_EQ(overlay.messageText->text, "NEAR MISS X2.0 COMBO +150");
}

}  // namespace
}  // namespace sr
