/*
 * Loads the first track's free-drive scene with a newly bought car and follows one session from
 * the self-driving start to the stored result. The fixture prepares assets and a player car in a
 * temporary folder and registers the scenes; the test then steps the engine, watches the countdown
 * and handover, ends the race and compares the result and the car record with the event manager's
 * figures.
 */
#include <gtest/gtest.h>

#include "ai/AStarPathController.h"
#include "car/CarData.h"
#include "freedrive/DrivingEventsManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/TempFolder.h"
#include "platform/traffic/TrafficSpawner.h"
#include "race/CountdownController.h"
#include "race/FreeDriveMatchController.h"
#include "race/FreeDriveSessionController.h"
#include "race/FreestyleResultController.h"
#include "scenes/GameAssets.h"
#include "scenes/GameScenes.h"
#include "scenes/HighwayBattleAssets.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

/// The game's own free-drive scenes, loaded as the track selection loads them.
class FreeDriveSceneTest : public ::testing::Test {
protected:
    // The order matters: the user cars are set up before one is bought, the car is bought before
    // it becomes the current one, and the scenes are registered last, once the assets they are
    // given are ready to load from.
    void SetUp() override {
        GameAssetsOptions options;
        options.dataDir = data.Path();
        std::string error;
        assets = GameAssets::Create(engine, options, error);
        ASSERT_NE(assets, nullptr) << error;
        assets->playerCarList.InitializeAllUserCars(assets->cars.defaultCars);
        assets->cars.carList.UpdateAllCarStages();
        assets->playerCarList.BuyCarById("ND5");
        assets->playerCarList.SetCurrentCarID("ND5");
        assets->winrateDifficultyManager.Initialize();
        GameScenes::RegisterAll(engine.scenes(), *assets);
    }
    // Members are destroyed in reverse order, assets first, so the scenes are unloaded here while
    // the assets and the physics world still exist.
    void TearDown() override { engine.scenes().UnloadAll(); }

    test::TempFolder data;
    Engine engine;
    PhysicsWorld physics{engine};
    std::unique_ptr<GameAssets> assets;
};

TEST_F(FreeDriveSceneTest, TheCarDrivesItselfThroughFreeRideTrafficThenIsHandedOverAndTheStopIsRecorded) {
    const auto& track = assets->highwayBattles->tracks.front();
    ASSERT_TRUE(engine.scenes().HasScene(track.FreeDriveSceneName));
    engine.scenes().LoadScene(track.FreeDriveSceneName);
    engine.RunFrames(2);
    Scene& scene = engine.scenes().activeScene();
    auto* session = scene.FindObjectOfType<FreeDriveSessionController>();
    auto* match = scene.FindObjectOfType<FreeDriveMatchController>();
    auto* results = scene.FindObjectOfType<FreestyleResultController>();
    auto* events = scene.FindObjectOfType<DrivingEventsManager>();
    auto* countdown = scene.FindObjectOfType<CountdownController>();
    auto* traffic = scene.FindObjectOfType<TrafficSpawner>();
    // The pointers are used without further checks below, so a single missing controller has to
    // stop the test here.
    ASSERT_TRUE(session && match && results && events && countdown && traffic);
    ASSERT_FALSE(session->initializationFailed);
    ASSERT_NE(session->playersCar, nullptr);
    EXPECT_TRUE(session->playersCar->SelfDrive);
    EXPECT_EQ(session->playersCar->carCollidersLayer, PhysicsLayers::kCars);
    EXPECT_TRUE(traffic->freeRide);
    EXPECT_EQ(traffic->targetCount(), assets->highwayBattles->trafficDensity.FDCars);
    EXPECT_TRUE(match->isRaceActive());

    const float start = engine.time().time();
    bool countdownSeen = false;
    // Frames run one at a time so that a "3" shown only briefly is not missed. The loop measures
    // engine time, not wall-clock time.
    while (engine.time().time() - start < 6.1f) {
        engine.RunFrames(1);
        countdownSeen = countdownSeen || (countdown->countdownTextEnabled && countdown->countdownText == "3");
    }
    EXPECT_TRUE(countdownSeen);
    EXPECT_FALSE(session->playersCar->SelfDrive);  // the player has the wheel
    // 60 metres in about 6.1 seconds is an average of roughly 35 km/h, so the car must really have
    // driven itself.
    EXPECT_GT(events->totalMetersDriven, 60.0f);
    EXPECT_GT(events->GetTotalScore(), 0);

    match->PlayerEndRace();
    // No frame runs after PlayerEndRace, so the result must be filled in during that call.
    ASSERT_TRUE(results->result.has_value());
    // Damage is what is missing from 100: a player left with 80 HP has used 20.
    EXPECT_EQ(results->result->playerHpUsed, 100 - events->GetCurrentPlayerHP());
    const CarData* nd5 = assets->playerCarList.carDatabase().Find("ND5");
    ASSERT_NE(nd5, nullptr);
    // The whole stored distance can equal this one session because the fresh data folder holds no
    // earlier drives.
    EXPECT_NEAR(nd5->freeDriveDistance, events->GetCurrentDistanceDriven(), 1e-4f);
}

}  // namespace
}  // namespace sr
