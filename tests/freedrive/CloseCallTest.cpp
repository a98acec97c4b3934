/*
 * Follows free-drive scoring from ray hits and collisions to the text on the overlay.
 * CloseCallController turns rays and impacts into left, right and collision events;
 * DrivingEventsManager, once Initialize has joined it to the controller and the display, turns
 * those into points, combos, lost health and messages. Many tests invoke the controller's events
 * directly and so skip the rays. Time is moved by hand, with Tick on the combo manager or with
 * whole engine frames, which lets the tests land exactly on the limits of the time windows.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <spdlog/fmt/fmt.h>

#include "freedrive/CloseCallComboManager.h"
#include "freedrive/CloseCallController.h"
#include "freedrive/DrivingEventsManager.h"
#include "freedrive/GameplayEventsDisplay.h"
#include "platform/core/Engine.h"

namespace sr {
namespace {

using Rays = CloseCallController::SideRays;

// Each step gives the front, centre and rear ray of one side. Front and centre together begin a
// pass, and the rear ray alone completes it. In the first case the middle step, centre and rear,
// neither scores nor ends the pass, so the count stays at one.
TEST(CloseCallPass, ScoresOnlyWhenTheRearRayStillHasTheCar) {
    struct Case {
        const char* what;
        std::vector<Rays> steps;
        int closeCalls;
    } cases[] = {
        {"front and centre, then centre and rear, then rear only",
         {{true, true, false}, {false, true, true}, {false, false, true}},
         1},
        {"the car changes lane before the rear ray reaches it",
         {{true, true, false}, {false, true, false}, {false, false, false}},
         0},
        {"only the rear and centre rays: no pass ever began", {{false, true, true}, {false, false, true}}, 0},
        {"front alone does not begin a pass", {{true, false, false}, {false, false, true}}, 0},
        {"two passes in a row",
         {{true, true, false}, {false, false, true}, {true, true, false}, {false, false, true}},
         2},
    };
    for (const Case& c : cases) {
        bool inProcess = false;
        int closeCalls = 0;
        // StepPass keeps its state in `inProcess` and returns true only on the step that completes
        // a pass, so adding up the results counts the close calls.
        for (const Rays& step : c.steps) closeCalls += CloseCallController::StepPass(inProcess, step) ? 1 : 0;
        EXPECT_EQ(closeCalls, c.closeCalls) << c.what;
        // No sequence may leave a pass open, or a later rear ray would score a car that has long
        // gone.
        EXPECT_FALSE(inProcess) << c.what;
    }
}

TEST(CloseCallPass, OnlySlowerTrafficCountsAndHardHitsCancelPasses) {
    EXPECT_TRUE(CloseCallController::CountsForCloseCall(89.9f, 100.0f));
    EXPECT_FALSE(CloseCallController::CountsForCloseCall(90.0f, 100.0f));  // 90 % of the speed never counts
    // Below 1000 a hit is worth nothing. From there the values fit one point for each full 500:
    // 1499 / 500 is cut to 2, and 7600 / 500 = 15.2 to 15.
    EXPECT_EQ(CloseCallController::HitValue(999.0f), 0);
    EXPECT_EQ(CloseCallController::HitValue(1000.0f), 2);
    EXPECT_EQ(CloseCallController::HitValue(1499.0f), 2);
    EXPECT_EQ(CloseCallController::HitValue(7600.0f), 15);

    Engine engine;
    CloseCallController& closeCalls =
        engine.scenes().activeScene().CreateGameObject("car").AddComponent<CloseCallController>();
    std::vector<int> left, right, hits;
    closeCalls.LeftCloseCall.AddListener([&](int kmh) { left.push_back(kmh); });
    closeCalls.RightCloseCall.AddListener([&](int kmh) { right.push_back(kmh); });
    closeCalls.CarCollision.AddListener([&](int hit) { hits.push_back(hit); });

    // The left side gets no rays, so only the right pass runs. The rear ray may follow directly on
    // front and centre; no step in between is needed.
    closeCalls.ProcessSideRays({}, {true, true, false}, 30.0f);
    closeCalls.ProcessSideRays({}, {false, false, true}, 30.0f);
    EXPECT_EQ(right, (std::vector<int>{108}));  // 30 m/s is 108 km/h

    closeCalls.ProcessSideRays({true, true, false}, {true, true, false}, 30.0f);
    closeCalls.ProcessCollision(999.0f);  // too soft to count: the passes go on
    EXPECT_TRUE(closeCalls.leftBankInProcess);
    closeCalls.ProcessCollision(5000.0f);
    EXPECT_EQ(hits, (std::vector<int>{10}));
    EXPECT_FALSE(closeCalls.leftBankInProcess);
    EXPECT_FALSE(closeCalls.rightBankInProcess);
    // These rays would complete a pass on both sides if the hard hit had not cancelled them. So
    // `left` stays empty and `right` keeps its one earlier entry.
    closeCalls.ProcessSideRays({false, false, true}, {false, false, true}, 30.0f);
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(right.size(), 1u);
}

// Sets up overlay, car and session as three objects and wires them with Initialize. The pointers
// own nothing: the components belong to the engine's scene and the combo manager to `events`.
class DrivingEventsTest : public ::testing::Test {
protected:
    DrivingEventsTest() {
        GameObject& overlay = engine.scenes().activeScene().CreateGameObject("overlay");
        display = &overlay.AddComponent<GameplayEventsDisplay>();
        GameObject& car = engine.scenes().activeScene().CreateGameObject("car");
        closeCalls = &car.AddComponent<CloseCallController>();
        GameObject& session = engine.scenes().activeScene().CreateGameObject("session");
        events = &session.AddComponent<DrivingEventsManager>();
        events->EndRaceByCrash.AddListener([this] { ++crashes; });
        events->Initialize(display, closeCalls);
        combo = events->comboManager.get();
        combo->Tick(5.0f);  // long after any earlier close call
    }

    Engine engine;
    GameplayEventsDisplay* display = nullptr;
    CloseCallController* closeCalls = nullptr;
    DrivingEventsManager* events = nullptr;
    CloseCallComboManager* combo = nullptr;
    int crashes = 0;
};

TEST_F(DrivingEventsTest, CloseCallsChainIntoCombos) {
    closeCalls->RightCloseCall.Invoke(200);
    EXPECT_EQ(display->eventMessageNewText, "Close Call +200");
    EXPECT_FLOAT_EQ(events->totalScore, 200.0f);
    // 1.5 s lies within the 2 s window, so the factor rises by 0.1 and the next 200 points become
    // 220. The window starts again with each close call: the third comes 3.4 s after the first but
    // 1.9 s after the second, and scores 220 * 1.2 = 264.
    combo->Tick(1.5f);
    closeCalls->LeftCloseCall.Invoke(200);
    EXPECT_NEAR(combo->currentCombo, 1.1f, 1e-6f);
    EXPECT_EQ(display->eventMessageNewText, "Close Call X1.1 +220");
    // A new message moves the previous one up from the "new" line to the "current" line.
    EXPECT_EQ(display->eventMessageCurrentText, "Close Call +200");
    combo->Tick(1.9f);
    closeCalls->RightCloseCall.Invoke(220);
    EXPECT_EQ(display->eventMessageNewText, "Close Call X1.2 +264");
    EXPECT_FLOAT_EQ(events->totalScore, 200.0f + 220.0f + 264.0f);
    combo->Tick(2.0f);  // exactly 2 s: no reset yet, but no raise either
    EXPECT_NEAR(combo->currentCombo, 1.2f, 1e-6f);
    closeCalls->RightCloseCall.Invoke(100);
    EXPECT_NEAR(combo->currentCombo, 1.2f, 1e-6f);
    EXPECT_EQ(display->eventMessageNewText, "Close Call X1.2 +120");
    // Past the window the factor falls back to 1, and the message then leaves out the "X" part
    // altogether.
    combo->Tick(2.01f);  // more than 2 s: back to 1
    EXPECT_FLOAT_EQ(combo->currentCombo, 1.0f);
    closeCalls->RightCloseCall.Invoke(100);
    EXPECT_EQ(display->eventMessageNewText, "Close Call +100");
}

TEST_F(DrivingEventsTest, CloseCallPointsScaleWithTheRewardsMultiplier) {
    events->CloseCallScoreMult = 1.5f;
    // Initialize runs a second time with the new multiplier in place. 101 * 1.5 = 151.5 is cut to
    // 151, and a total of 151 also shows that one close call is still scored once after the second
    // wiring.
    events->Initialize(display, closeCalls);
    // Reads the manager from `events` again, so the test does not rely on the second Initialize
    // keeping the object that `combo` points to.
    events->comboManager->Tick(5.0f);
    closeCalls->RightCloseCall.Invoke(101);
    EXPECT_EQ(display->eventMessageNewText, "Close Call +151");
    EXPECT_FLOAT_EQ(events->totalScore, 151.0f);
}

TEST_F(DrivingEventsTest, HitsCostHealthEndTheComboAndBlockCloseCallsFor2Seconds) {
    // Builds a combo of 1.1 first, so that the reset to 1 after the hit can be seen.
    combo->Tick(1.0f);
    closeCalls->RightCloseCall.Invoke(100);
    combo->Tick(1.0f);
    closeCalls->RightCloseCall.Invoke(100);
    EXPECT_NEAR(combo->currentCombo, 1.1f, 1e-6f);

    events->damageMult = 1.5f;
    closeCalls->ProcessCollision(5000.0f);  // hit value 10, damage 15
    EXPECT_EQ(events->currentHP, 85);
    EXPECT_EQ(display->healthLeftText, "85");
    EXPECT_EQ(display->eventMessageNewText, "Hit damage 15");
    EXPECT_FLOAT_EQ(combo->currentCombo, 1.0f);

    const float scoreBefore = events->totalScore;
    combo->Tick(1.9f);
    closeCalls->RightCloseCall.Invoke(100);  // within 2 s of the hit: not scored
    EXPECT_FLOAT_EQ(events->totalScore, scoreBefore);
    EXPECT_EQ(display->eventMessageNewText, "Hit damage 15");
    // 1.9 s + 0.1 s reaches the 2 s mark, where close calls count again. The score rises by
    // exactly 100: had the refused call 0.1 s earlier started a chain, it would be 110.
    combo->Tick(0.1f);
    closeCalls->RightCloseCall.Invoke(100);
    EXPECT_FLOAT_EQ(events->totalScore, scoreBefore + 100.0f);
}

TEST_F(DrivingEventsTest, HitsInQuickSuccessionShowOneSummedMessage) {
    const int pushesBefore = display->pushMessageTriggers;
    events->CollisionDamage(0);  // nothing applied for a zero hit, but health is shown
    closeCalls->CarCollision.Invoke(10);
    // Hits 0.2 s apart share one message, 10 + 7 = 17. The hit 0.3 s after that gets its own and
    // moves the sum up a line. Health loses each hit once, 21 in all.
    combo->Tick(0.2f);
    closeCalls->CarCollision.Invoke(7);
    EXPECT_EQ(display->eventMessageNewText, "Hit damage 17");
    EXPECT_EQ(display->pushMessageTriggers, pushesBefore + 1);  // rewritten, not pushed again
    combo->Tick(0.3f);
    closeCalls->CarCollision.Invoke(4);
    EXPECT_EQ(display->eventMessageNewText, "Hit damage 4");
    EXPECT_EQ(display->eventMessageCurrentText, "Hit damage 17");
    EXPECT_EQ(events->currentHP, 100 - 21);
}

TEST_F(DrivingEventsTest, HealthStopsAtZeroAndTheCrashIsRaisedOnce) {
    EXPECT_EQ(events->CollisionDamage(60), 60);
    EXPECT_EQ(crashes, 0);
    // The return value is the damage of the hit, not the health really lost: only 40 was left, yet
    // 60 comes back. Once health is at zero a further hit returns 0 and raises no second crash.
    EXPECT_EQ(events->CollisionDamage(60), 60);
    EXPECT_EQ(events->currentHP, 0);
    EXPECT_EQ(crashes, 1);
    EXPECT_EQ(events->CollisionDamage(60), 0);
    EXPECT_EQ(events->currentHP, 0);
    EXPECT_EQ(crashes, 1);
    EXPECT_EQ(display->healthLeftText, "0");
}

TEST_F(DrivingEventsTest, DistanceScoresAndThePointsDisplayRolls) {
    closeCalls->currentCarSpeed = 25.0f;  // m/s
    engine.RunFrames(50);                 // one second of 20 ms frames
    EXPECT_NEAR(events->totalMetersDriven, 25.0f, 1e-3f);
    EXPECT_NEAR(events->GetCurrentDistanceDriven(), 0.025f, 1e-6f);
    EXPECT_NEAR(events->totalScore, 75.0f, 1e-2f);  // 3 points a metre
    EXPECT_EQ(display->distanceDrivenText, "0.0 km");
    // With the car standing still, distance adds no more points while the display catches up.
    closeCalls->currentCarSpeed = 0.0f;
    events->AddPoints(10000);
    engine.RunFrames(1);
    // A quarter of the gap per frame, at least 1000 and at most 100000 points a second.
    const float shown = events->currentDisplayTotalScore;
    EXPECT_GT(shown, 74.0f);
    // A quarter of the gap of about 10000 would be 2500, but 100000 points a second allow only
    // 2000 in a 20 ms frame.
    EXPECT_LE(shown, 75.0f + 2000.0f + 1.0f);
    EXPECT_EQ(display->pointsText, std::to_string(static_cast<int>(shown)));
    // The minimum of 1000 points a second, 20 a frame, lets the display reach the total instead of
    // creeping towards it ever more slowly.
    engine.RunFrames(200);
    EXPECT_EQ(display->pointsText, std::to_string(events->GetTotalScore()));
}

TEST(GameplayEventsDisplayTest, MessagesMoveUpAfterTheirTime) {
    Engine engine;
    GameplayEventsDisplay& display =
        engine.scenes().activeScene().CreateGameObject("overlay").AddComponent<GameplayEventsDisplay>();
    engine.RunFrames(1);
    EXPECT_EQ(display.pointsText, "0");
    EXPECT_EQ(display.healthLeftText, "100");
    display.PushNewMessage("Close Call +", 90);
    // 99 frames of 20 ms are 1.98 s, so the message still stands; two more pass 2 s and it moves
    // up. The move counts as a push of its own, hence two triggers.
    engine.RunFrames(99);
    EXPECT_EQ(display.eventMessageNewText, "Close Call +90");
    engine.RunFrames(2);
    EXPECT_EQ(display.eventMessageNewText, "");
    EXPECT_EQ(display.eventMessageCurrentText, "Close Call +90");
    EXPECT_EQ(display.pushMessageTriggers, 2);
    display.displayMetric = false;
    display.SetDistanceDrivenText(3219);
    EXPECT_EQ(display.distanceDrivenText, "2.0 mi");
    display.displayMetric = true;
    display.SetDistanceDrivenText(1560);
    EXPECT_EQ(display.distanceDrivenText, "1.6 km");
    // 1560 m reads 1.6 km but 1560 / 1609.34 = 0.97, shown as 1.0 mi. A check on the metres alone
    // would wrongly keep the old text.
    display.displayMetric = false;  // the same distance in the other unit
    display.SetDistanceDrivenText(1560);
    EXPECT_EQ(display.distanceDrivenText, "1.0 mi");
}

// The text is only formatted again when it would read otherwise: whatever order the
// distances come in, it always reads the distance last given.
TEST(GameplayEventsDisplayTest, DistanceTextAlwaysReadsTheLastDistance) {
    Engine engine(EngineOptions{.seed = 1});
    auto& display = engine.scenes().activeScene().CreateGameObject("Events").AddComponent<GameplayEventsDisplay>();
    // Formats every distance from scratch, as the reference for the text the display may have
    // kept.
    const auto reads = [](int meters, bool metric) {
        return fmt::format("{:.1f} {}", static_cast<float>(meters) / (metric ? 1000.0f : 1609.34f),
                           metric ? "km" : "mi");
    };
    std::vector<std::pair<int, bool>> distances;
    for (int m = 0; m <= 12000; m += 7) distances.emplace_back(m, true);  // driving on
    for (int m = 12000; m >= 11000; m -= 13) distances.emplace_back(m, true);  // and back
    // Values around the points where the rounded tenth changes: 1050 m is just under 1.05 as a
    // float and reads 1.0, while 1051 m reads 1.1. Large jumps, such as 0 to 100000, follow.
    for (int m : {1049, 1050, 1051, 149, 150, 151, 9950, 9949, 0, 100000}) distances.emplace_back(m, true);
    for (int m = 0; m <= 8000; m += 11) distances.emplace_back(m, false);
    // One display takes the whole list, since a stale text can only show up when state is carried
    // from one distance to the next.
    for (const auto& [m, metric] : distances) {
        display.displayMetric = metric;
        display.SetDistanceDrivenText(m);
        ASSERT_EQ(display.distanceDrivenText, reads(m, metric)) << m << (metric ? " m" : " m in miles");
    }
}

}  // namespace
}  // namespace sr
