/*
 * Checks how a highway battle is judged, from the gap between two cars to the result. Each frame
 * the match works out who leads along the road, takes hit points from the trailing car, runs the
 * clock and looks for an end. Crashes arrive through an event of the driving events, a give-up
 * through a direct call, and whichever end comes first goes to the results once. Most tests place
 * the cars, start the match and feed it frames by hand, so every step has a known length. The last
 * test runs the engine to see the score readout stop with the battle.
 */
#include <gtest/gtest.h>

#include "ai/BotAiConfigManager.h"
#include "freedrive/CloseCallComboManager.h"
#include "freedrive/DrivingEventsManager.h"
#include "freedrive/GameplayEventsDisplay.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "race/HealthBarController.h"
#include "race/HighwayBattleMatchController.h"
#include "race/RaceResultController.h"

namespace sr {
namespace {

const Vector3 kRoadAlongZ{0.0f, 0.0f, 1.0f};

class HighwayBattleMatchTest : public ::testing::Test {
protected:
    // The match needs its collaborators set before Initialize hands it the two cars. It is not
    // started here, so that tests can look at the time before the start.
    HighwayBattleMatchTest() {
        Scene& scene = engine.scenes().activeScene();
        GameObject& session = scene.CreateGameObject("session");
        match.BotAiConfig = &botAi;
        match.healthBar = &session.AddComponent<HealthBarController>();
        match.resultController = &results;
        match.drivingEventsManager = &drivingEvents;
        match.Initialize(player.transform(), opponent.transform());
    }

    /// Puts the player at the origin facing `playerYaw` degrees and the bot `ahead` m up the road.
    void Place(float ahead, float playerYaw = 0.0f) {
        player.transform().SetPosition({0.0f, 0.0f, 0.0f});
        player.transform().SetRotation(math::Euler(0.0f, playerYaw, 0.0f));
        // The bot sits 3.5 m to the side, so a gap that wrongly counted the sideways distance
        // would show.
        opponent.transform().SetPosition({3.5f, 0.0f, ahead});
    }

    // Declared first because the references below are bound to objects made in its scene.
    Engine engine;
    GameObject& player = engine.scenes().activeScene().CreateGameObject("player");
    GameObject& opponent = engine.scenes().activeScene().CreateGameObject("opponent");
    GameObject& host = engine.scenes().activeScene().CreateGameObject("host");
    DrivingEventsManager& drivingEvents = host.AddComponent<DrivingEventsManager>();
    RaceResultController& results = host.AddComponent<RaceResultController>();
    BotAiConfigManager botAi;
    HighwayBattleMatchController& match = host.AddComponent<HighwayBattleMatchController>();
};

TEST(BattleStanding, LeaderIsJudgedByTheRoadNotTheNose) {
    struct Case {
        const char* what;
        float yaw, opponentZ;
        bool playerLeads;
    } cases[] = {
        {"facing the road, bot behind", 0.0f, -20.0f, true},
        {"facing the road, bot ahead", 0.0f, 20.0f, false},
        {"turned around, bot further up the road", 180.0f, 20.0f, false},
        {"turned around, bot further down the road", 180.0f, -20.0f, true},
        {"sideways against the road, bot up the road", 100.0f, 20.0f, false},
    };
    for (const Case& c : cases) {
        const Vector3 forward = math::Euler(0.0f, c.yaw, 0.0f) * math::kForward;
        const auto standing = HighwayBattleMatchController::ComputeStanding(
            kRoadAlongZ, {0.0f, 0.0f, 0.0f}, forward, {3.5f, 0.0f, c.opponentZ});
        EXPECT_EQ(standing.isPlayerLeading, c.playerLeads) << c.what;
        EXPECT_NEAR(standing.distanceToOpponent, 20.0f, 1e-4f) << c.what;  // the gap along the road only
    }
    // With no road direction there is nothing to measure along, and the gap is 0 even though the
    // bot is 30 m away.
    EXPECT_FLOAT_EQ(
        HighwayBattleMatchController::ComputeStanding({0, 0, 0}, {0, 0, 0}, math::kForward, {0, 0, 30})
            .distanceToOpponent,
        0.0f);
}

TEST_F(HighwayBattleMatchTest, NothingIsLostBeforeTheStartAndACrashEndsNothing) {
    Place(-100.0f);
    // Two seconds with a gap of 100 m: leader and gap are followed, but clock and hit points keep
    // their full 99 s and 1000.
    for (int i = 0; i < 100; ++i) match.FrameUpdate(kRoadAlongZ, 0.02f);
    EXPECT_TRUE(match.isPlayerLeading);
    EXPECT_NEAR(match.distanceToOpponent, 100.0f, 1e-3f);
    match.OnPlayerCrashedCar();
    match.PlayerEndRace();
    EXPECT_FLOAT_EQ(match.OpponentHP, 1000.0f);
    EXPECT_FLOAT_EQ(match.matchTimeLeft, 99.0f);
    EXPECT_EQ(results.endRaceCalls, 0);
    EXPECT_FALSE(match.healthBar->isDisplayActive);
}

TEST_F(HighwayBattleMatchTest, TheTrailingCarLosesHitPointsByTheGap) {
    Place(50.0f);  // the bot leads by 50 m
    match.StartMatch();
    EXPECT_TRUE(match.healthBar->isDisplayActive);
    // 50 steps of 0.02 s make one second, so the clock goes from 99 to 98. The bar gets hit points
    // as a share of 1000, here about 0.958.
    for (int i = 0; i < 50; ++i) match.FrameUpdate(kRoadAlongZ, 0.02f);
    EXPECT_NEAR(match.PlayerHP, 1000.0f - 41.7f, 0.1f);  // one second at 50 m
    EXPECT_FLOAT_EQ(match.OpponentHP, 1000.0f);
    EXPECT_NEAR(match.matchTimeLeft, 98.0f, 1e-3f);
    EXPECT_EQ(match.healthBar->TimeLeftText, static_cast<int>(match.matchTimeLeft));
    EXPECT_NEAR(match.healthBar->PlayerHP, match.PlayerHP / 1000.0f, 1e-6f);
}

TEST(HealthBar, ClockShowsTruncatedSecondsAndStartsHidden) {
    Engine engine;
    GameObject& bar = engine.scenes().activeScene().CreateGameObject("bar");
    HealthBarController& health =
        engine.scenes().activeScene().CreateGameObject("c").AddComponent<HealthBarController>();
    health.holder = &bar;
    health.Awake();
    EXPECT_FALSE(bar.activeSelf());
    health.DisplaySetActive(true);
    EXPECT_TRUE(bar.activeSelf());
    health.UpdateInfo(97.98f, 0.5f, 0.25f);
    EXPECT_EQ(health.TimeLeftText, 97);
    EXPECT_FLOAT_EQ(health.PlayerHP, 0.5f);
    EXPECT_FLOAT_EQ(health.OpponentHP, 0.25f);
}

// Exactly 0 hit points is still in the race. The bot trails by 50 m, so the one frame that follows
// takes a little more, about 41.7 x 0.02 = 0.8, and that ends it.
TEST_F(HighwayBattleMatchTest, HitPointsMustDropBelowZero) {
    Place(-50.0f);
    match.StartMatch();
    match.OpponentHP = 0.0f;
    match.CheckResult();
    EXPECT_TRUE(match.isRaceActive);
    match.FrameUpdate(kRoadAlongZ, 0.02f);
    EXPECT_FALSE(match.isRaceActive);
    ASSERT_TRUE(results.result.has_value());
    EXPECT_TRUE(results.result->isWin);
    EXPECT_EQ(match.endedBy, BattleEnd::OpponentHP);
}

// When several ends are due at once the order decides: clock, then the opponent's hit points, then
// the player's. A clock at exactly 0 is already out, unlike hit points, and then only the lead
// counts, so the player can win with -5 hit points.
TEST_F(HighwayBattleMatchTest, ResultOrderClockFirstThenOpponentThenPlayer) {
    struct Case {
        const char* what;
        float timeLeft, playerHP, opponentHP;
        bool playerLeads;
        bool win;
        BattleEnd end;
    } cases[] = {
        {"clock out, player ahead though both hit points are gone", 0.0f, -5.0f, -5.0f, true, true,
         BattleEnd::Timeout},
        {"clock out, bot ahead though the bot has no hit points", -0.01f, 500.0f, -5.0f, false, false,
         BattleEnd::Timeout},
        {"both below zero: the opponent's rule comes first", 10.0f, -1.0f, -1.0f, false, true,
         BattleEnd::OpponentHP},
        {"player below zero", 10.0f, -1.0f, 3.0f, false, false, BattleEnd::PlayerHP},
    };
    for (const Case& c : cases) {
        results.result.reset();
        results.endRaceCalls = 0;
        Place(c.playerLeads ? -30.0f : 30.0f);
        match.StartMatch();
        // A step of zero length refreshes the lead without using up clock or hit points. The
        // values under test are written after it, straight before the check.
        match.FrameUpdate(kRoadAlongZ, 0.0f);  // leader and gap for this placing
        match.matchTimeLeft = c.timeLeft;
        match.PlayerHP = c.playerHP;
        match.OpponentHP = c.opponentHP;
        match.CheckResult();
        ASSERT_TRUE(results.result.has_value()) << c.what;
        EXPECT_EQ(results.result->isWin, c.win) << c.what;
        EXPECT_FALSE(results.result->byCrash) << c.what;
        EXPECT_EQ(match.endedBy, c.end) << c.what;
        EXPECT_FALSE(match.isRaceActive);
    }
}

TEST_F(HighwayBattleMatchTest, CrashAndGiveUpEndTheBattleOnceOnly) {
    Place(-10.0f);
    match.StartMatch();
    // The totals are set after Initialize, and the hit comes last because it ends the battle on
    // the spot. The score of 1234.9 is handed over without its fraction, as 1234.
    drivingEvents.Initialize(nullptr, nullptr);
    drivingEvents.totalScore = 1234.9f;
    drivingEvents.CollisionDamage(150);  // wrecked: the crash notification reaches the match
    ASSERT_TRUE(results.result.has_value());
    EXPECT_FALSE(results.result->isWin);
    EXPECT_TRUE(results.result->byCrash);
    EXPECT_EQ(results.result->playerScore, 1234);
    EXPECT_EQ(match.endedBy, BattleEnd::Crash);
    // Everything after the result is ignored.
    match.PlayerEndRace();
    match.OnPlayerCrashedCar();
    match.matchTimeLeft = -1.0f;
    match.FrameUpdate(kRoadAlongZ, 0.02f);
    EXPECT_EQ(results.endRaceCalls, 1);
    EXPECT_EQ(match.endedBy, BattleEnd::Crash);
    // Leader and gap keep following the cars after the end.
    Place(40.0f);
    match.FrameUpdate(kRoadAlongZ, 0.02f);
    EXPECT_FALSE(match.isPlayerLeading);
    EXPECT_NEAR(match.distanceToOpponent, 40.0f, 1e-3f);
}

TEST_F(HighwayBattleMatchTest, GiveUpIsALossNotACrash) {
    Place(-10.0f);
    match.StartMatch();
    match.PlayerEndRace();
    match.PlayerEndRace();
    ASSERT_TRUE(results.result.has_value());
    EXPECT_FALSE(results.result->isWin);
    EXPECT_FALSE(results.result->byCrash);
    EXPECT_EQ(results.endRaceCalls, 1);
    EXPECT_EQ(match.endedBy, BattleEnd::GiveUp);
}

// Disabling the match must take its listener off the event, or a wreck would still end a battle
// that is switched off. The count of 0 shows that the listener is gone and did not merely ignore
// the call.
TEST_F(HighwayBattleMatchTest, TheCrashSubscriptionEndsWhenTheMatchIsDisabled) {
    Place(-10.0f);
    match.StartMatch();
    match.SetEnabled(false);
    drivingEvents.Initialize(nullptr, nullptr);
    drivingEvents.CollisionDamage(150);
    EXPECT_EQ(results.endRaceCalls, 0);
    EXPECT_EQ(drivingEvents.EndRaceByCrash.count(), 0u);
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// The end of a battle freezes the score: the overlay shows exactly the score the
// results were given, and close calls or hits after the end score nothing and show nothing.
TEST_F(HighwayBattleMatchTest, TheScoreFreezesAtTheEndAndTheOverlayShowsIt) {
    GameplayEventsDisplay& display = host.AddComponent<GameplayEventsDisplay>();
    drivingEvents.Initialize(&display, nullptr);
    Place(-50.0f);
    match.StartMatch();
    // The last collision is put ten seconds back so that the close call below is scored.
    drivingEvents.comboManager->timeSinceLastCollision = 10.0f;
    drivingEvents.comboManager->OnCloseCall(150);
    drivingEvents.AddPoints(3023);
    engine.RunFrames(1);  // the readout rolls towards the total, a step a frame
    // The readout must still lag behind the total here. Otherwise its match with the final score
    // below would not show that the end of the battle brings it up to date.
    ASSERT_NE(display.pointsText, std::to_string(drivingEvents.GetTotalScore()));

    match.PlayerEndRace();
    ASSERT_TRUE(results.result.has_value());
    const int score = results.result->playerScore;
    EXPECT_EQ(score, drivingEvents.GetTotalScore());
    EXPECT_EQ(display.pointsText, std::to_string(score));
    // Taken after the end, so that any message pushed from here on shows up as a difference.
    const int pushes = display.pushMessageTriggers;

    // All three ways to change the score are tried after the end, and the frames give a late
    // change time to appear. The hit of 40 must not cost health either.
    drivingEvents.comboManager->OnCloseCall(150);
    drivingEvents.comboManager->OnCarCollision(40);
    drivingEvents.AddPoints(500);
    engine.RunFrames(50);
    EXPECT_EQ(drivingEvents.GetTotalScore(), score);
    EXPECT_EQ(display.pointsText, std::to_string(score));
    EXPECT_EQ(display.pushMessageTriggers, pushes);
    EXPECT_EQ(drivingEvents.comboManager->closeCallsScored, 1);
    EXPECT_EQ(drivingEvents.GetCurrentPlayerHP(), DrivingEventsManager::kFullHealth);
}

}  // namespace
}  // namespace sr
