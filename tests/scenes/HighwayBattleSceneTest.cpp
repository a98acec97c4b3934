/*
 * Builds the game's assets around a bare engine, registers the battle scenes and checks that
 * tracks name existing scenes, that a scene takes over its road's stored navigation points, and
 * that a battle start keeps to its timetable. The fixture first brings the player's garage to the
 * state a battle expects, since the scenes are registered with those same assets. A test then
 * loads a scene, runs two frames and looks its controllers up by type. The start is followed on
 * the engine's clock, one frame at a time.
 */
#include <gtest/gtest.h>

#include "ai/AStarPathController.h"
#include "ai/AiPerformanceController.h"
#include "ai/BotAiConfigManager.h"
#include "ai/SceneNavigationPointsController.h"
#include "tuning/CarTuningController.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/TempFolder.h"
#include "platform/traffic/TrafficSpawner.h"
#include "race/CountdownController.h"
#include "race/HealthBarController.h"
#include "race/HighwayBattleMatchController.h"
#include "race/HighwayBattleSessionController.h"
#include "scenes/GameAssets.h"
#include "scenes/GameScenes.h"
#include "scenes/HighwayBattleAssets.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

/// The game's own battle scenes, loaded as the pre-race screen loads them.
class HighwayBattleSceneTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests use the assets without a
    // null check. The cars enter the player's list before one is bought and selected, and the
    // scenes are registered last, once the state they are handed is complete.
    void SetUp() override {
        GameAssetsOptions options;
        options.dataDir = data.Path();
        std::string error;
        assets = GameAssets::Create(engine, options, error);
        ASSERT_NE(assets, nullptr) << error;
        // What the boot and the garage have done by the time a battle starts.
        assets->playerCarList.InitializeAllUserCars(assets->cars.defaultCars);
        assets->cars.carList.UpdateAllCarStages();
        assets->playerCarList.BuyCarById("ND5");
        assets->playerCarList.SetCurrentCarID("ND5");
        assets->winrateDifficultyManager.Initialize();
        assets->highwayBattles->meetupManager.UpdateOpponentsList();
        GameScenes::RegisterAll(engine.scenes(), *assets);
    }
    // Runs before the members are destroyed, so the scenes go while the assets given to
    // RegisterAll still exist.
    void TearDown() override { engine.scenes().UnloadAll(); }

    // Declaration order matters: members are destroyed in reverse, so the assets go first, then
    // the physics world built on the engine, then the engine, and last the folder that served as
    // data directory.
    test::TempFolder data;
    Engine engine;
    PhysicsWorld physics{engine};
    std::unique_ptr<GameAssets> assets;
};

TEST_F(HighwayBattleSceneTest, EveryTrackHasItsBattleScene) {
    // Without this an empty track list would pass, as the loop would check nothing.
    ASSERT_FALSE(assets->highwayBattles->tracks.empty());
    for (const auto& track : assets->highwayBattles->tracks)
        EXPECT_TRUE(engine.scenes().HasScene(track.BattleSceneName));
}

TEST_F(HighwayBattleSceneTest, BattlesTakeTheNavigationPointsTheirRoadAuthoredOnce) {
    const BuiltRoad& road = assets->highwayBattles->Road(0);
    ASSERT_TRUE(road.navigation.authored());
    // What a scene authoring them itself gets.
    SceneNavigationPointsController fresh;
    // Both inputs must be set before AuthorFromTraffic; they point into the road and do not copy
    // it.
    fresh.trafficRoadPath = &road.roadPath;
    fresh.trafficSceneData = &road.sceneData;
    ASSERT_TRUE(fresh.AuthorFromTraffic());
    EXPECT_EQ(road.navigation.pathPositions, fresh.allPathPositions);
    EXPECT_EQ(road.navigation.blockStarts, fresh.allPathBlockStarts);
    EXPECT_EQ(road.navigation.blockWaypoints, fresh.allWaypointsPositions);
    EXPECT_EQ(road.navigation.blockPointCount, fresh.blockPointCount);

    engine.scenes().LoadScene(assets->highwayBattles->tracks.front().BattleSceneName);
    engine.RunFrames(2);
    auto* scene = engine.scenes().activeScene().FindObjectOfType<SceneNavigationPointsController>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->allPathBlockStarts, fresh.allPathBlockStarts);
    EXPECT_EQ(scene->allWaypointsPositions, fresh.allWaypointsPositions);
    EXPECT_EQ(scene->allPathPositions, fresh.allPathPositions);
    EXPECT_EQ(scene->blockPointCount, fresh.blockPointCount);
}

TEST_F(HighwayBattleSceneTest, TheStartRunsToTheClock) {
    const auto& track = assets->highwayBattles->tracks.front();
    engine.scenes().LoadScene(track.BattleSceneName);
    engine.RunFrames(2);  // loaded, then started
    Scene& scene = engine.scenes().activeScene();
    auto* session = scene.FindObjectOfType<HighwayBattleSessionController>();
    auto* match = scene.FindObjectOfType<HighwayBattleMatchController>();
    auto* countdown = scene.FindObjectOfType<CountdownController>();
    auto* bar = scene.FindObjectOfType<HealthBarController>();
    auto* traffic = scene.FindObjectOfType<TrafficSpawner>();
    ASSERT_TRUE(session && match && countdown && bar && traffic);
    ASSERT_FALSE(session->initializationFailed);
    ASSERT_TRUE(session->playersCar && session->botCar);
    // Takes back the last frame's step, so zero lies at the beginning of that frame: with a step
    // of 0.02 s, at() already reads 0.02 here.
    const float start = engine.time().time() - engine.time().deltaTime();
    auto at = [&] { return engine.time().time() - start; };

    // Spawned rolling, both driving themselves, the bot see-through and on its own layer.
    EXPECT_TRUE(session->playersCar->SelfDrive);
    EXPECT_TRUE(session->botCar->SelfDrive);
    EXPECT_TRUE(session->playersCar->gameObject().CompareTag("Player"));
    EXPECT_TRUE(session->botCar->gameObject().CompareTag("Bot"));
    EXPECT_EQ(session->botCar->carCollidersLayer, PhysicsLayers::kSeeThroughCarVisuals);
    EXPECT_EQ(session->playersCar->carCollidersLayer, PhysicsLayers::kCars);
    EXPECT_FLOAT_EQ(session->botPathController->externalSpeedLimit, 162.0f);
    EXPECT_GT(traffic->targetCount(), 0);
    EXPECT_TRUE(match->isRaceInitialized);
    EXPECT_FALSE(match->isRaceActive);
    engine.RunFrames(5);
    EXPECT_NEAR(session->playersCar->speed, 45.0f, 8.0f);

    bool countdownSeen = false, goSeen = false;
    float goAt = 0.0f;
    // Stops short of the sixth second, around which the race goes active. The checks resume after
    // 6.05, so the frame of the switch itself is left open.
    while (at() < 5.9f) {
        engine.RunFrames(1);
        if (countdown->countdownTextEnabled && countdown->countdownText == "3") countdownSeen = true;
        if (!goSeen && countdown->countdownText == "GO") {
            // GO can stay on show for many frames, so the first sighting is kept and timed.
            goSeen = true;
            goAt = at();
        }
        EXPECT_FALSE(match->isRaceActive) << "at " << at();
        EXPECT_FALSE(bar->isDisplayActive);
        ASSERT_NE(bar->holder, nullptr);
        EXPECT_FALSE(bar->holder->activeSelf());
        // The cruise holds both cars below 162 km/h until the start.
        EXPECT_LT(session->botCar->speed, 170.0f);
    }
    EXPECT_TRUE(countdownSeen);
    EXPECT_TRUE(goSeen);
    EXPECT_NEAR(goAt, 5.0f, 0.05f);
    while (at() < 6.05f) engine.RunFrames(1);
    EXPECT_TRUE(match->isRaceActive);
    EXPECT_TRUE(bar->isDisplayActive);
    EXPECT_TRUE(bar->holder->activeSelf());
    // The tolerance covers the time run since the switch: a clock started at 6.00 and read at 6.06
    // shows 98.94, which is within 0.1 of 99.
    EXPECT_NEAR(match->matchTimeLeft, 99.0f, 0.1f);
    const AiPerformanceController& balancing = *scene.FindObjectOfType<AiPerformanceController>();
    EXPECT_TRUE(balancing.dynamicAiPerformance);
    // The drag's cap is the one for the bot's car as tuned.
    const CarSetupState& bot = *session->botCar->tuningController->setupState;
    EXPECT_FLOAT_EQ(balancing.opponentPowerToWeight, static_cast<float>(bot.PeakPower) / static_cast<float>(bot.Weight));
    // Two zero ratios would satisfy the equality above, so the ratio must also be positive.
    EXPECT_GT(balancing.opponentPowerToWeight, 0.0f);
    EXPECT_FLOAT_EQ(session->botCar->SteeringDragMax,
                    balancing.BotAiConfig->SteeringDragMaxFor(balancing.opponentPowerToWeight));
    // In the game the player takes the wheel at the start.
    EXPECT_FALSE(session->playersCar->SelfDrive);
    // The path controller goes off together with SelfDrive, while the bot keeps driving itself.
    EXPECT_FALSE(session->playerPathController->enabled());
    EXPECT_TRUE(session->botCar->SelfDrive);
}

}  // namespace
}  // namespace sr
