/*
 * Spawns cars into a small scene with a road box and checks what Spawner hands back. The fixture
 * loads the catalogue, builds a garage that owns the ND5 and gives the spawner raw pointers to
 * both garage and resources; each test then calls SpawnPlayersCar or SpawnBotCar at one of two
 * points. Height, components and setup are read straight after the call, while speed and side rays
 * need frames to run first. The tests also cover battle obstacle boxes, a test drive of an
 * unbought car and requests that yield no car.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "ai/AStarPathController.h"
#include "ai/ObstacleBoxSnapshot.h"
#include "car/CarCatalogue.h"
#include "car/CarCatalogueLoader.h"
#include "car/PlayerCarList.h"
#include "freedrive/CloseCallController.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "race/Spawner.h"
#include "scenes/CarResources.h"
#include "tuning/CarTuningController.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

class SpawnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The garage and resources below are built on cars.carList, so a failed load has to end
        // SetUp here; gtest then skips the test body.
        ASSERT_TRUE(CarCatalogueLoader::Load(ResourceLoader(), cars, error)) << error;
        cars.carList.UpdateAllCarStages();
        garage = std::make_unique<PlayerCarList>(store, cars.carList);
        garage->InitializeAllUserCars(cars.defaultCars);
        // SpawnPlayersCar takes the garage's current car when no test drive names another, so the
        // ND5 has to be bought and made current here.
        garage->BuyCarById("ND5");
        garage->SetCurrentCarID("ND5");
        resources = std::make_unique<CarResources>(cars.carList);
        Scene& scene = engine.scenes().activeScene();
        GameObject& ground = scene.CreateGameObject("Ground");
        ground.SetLayer(PhysicsLayers::kRoad);
        // The box is 1 m high and centred at -0.5, which puts its top at y = 0, level with both
        // spawn points.
        ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<BoxCollider>().SetSize({200.0f, 1.0f, 2000.0f});
        spawner = &scene.CreateGameObject("Spawner").AddComponent<Spawner>();
        spawner->playerCarList = garage.get();
        spawner->carResources = resources.get();
        playerPoint = &scene.CreateGameObject("PlayerSpawnPoint").transform();
        botPoint = &scene.CreateGameObject("BotSpawnPoint").transform();
        // Set 3.6 m aside and 10 m along, so a second car can be spawned while the first still
        // stands at the player's point.
        botPoint->SetPosition({3.6f, 0.0f, 10.0f});
    }

    // Member order matters, as destruction runs backwards: the engine goes before the garage and
    // resources its Spawner points to, and the store goes before the folder that holds its file.
    test::TempFolder folder;
    PrefStore store{folder.Path() / "prefs.db"};
    CarCatalogue cars;
    std::unique_ptr<PlayerCarList> garage;
    std::unique_ptr<CarResources> resources;
    Engine engine;
    PhysicsWorld physics{engine};
    Spawner* spawner = nullptr;
    Transform* playerPoint = nullptr;
    Transform* botPoint = nullptr;
};

TEST_F(SpawnerTest, CarsArePlacedAboveTheirPointsAndRollAtTheAskedSpeed) {
    VDK_CarControllerV3* player = spawner->SpawnPlayersCar(*playerPoint, 45.0f);
    ASSERT_NE(player, nullptr);
    // The point is at y = 0 and no frame has run, so this is the player's spawn height itself; the
    // bot's below is half of it.
    EXPECT_NEAR(player->transform().position().y, 1.5f, 1e-4f);
    EXPECT_EQ(spawner->carController, player);
    EXPECT_FALSE(player->IsAiCar);
    EXPECT_TRUE(player->CanControl());
    EXPECT_NE(player->GetComponent<AStarPathController>(), nullptr);  // fitted to drive itself at the start
    EXPECT_NE(player->GetComponent<CloseCallController>(), nullptr);
    // The garage's record and setup are applied: the stock ND5 has the catalogue's stage-0 top speed.
    EXPECT_FLOAT_EQ(player->maxSpeed, static_cast<float>(garage->GetCarSetupStateById("ND5")->SpeedLimit));

    std::unique_ptr<CarData> record = std::make_unique<CarData>("E36", engine.random());
    CarSetupState rival(*cars.carList.FindCarSpecs("E36"), 3);
    // The setup state holds only a raw pointer, so `record` has to stay alive for as long as
    // `rival` is used.
    rival.carData = record.get();
    VDK_CarControllerV3* bot = spawner->SpawnBotCar(rival, *botPoint, 45.0f);
    ASSERT_NE(bot, nullptr);
    EXPECT_NEAR(bot->transform().position().y, 0.75f, 1e-4f);
    EXPECT_TRUE(bot->IsAiCar);
    EXPECT_EQ(bot->GetComponent<CloseCallController>(), nullptr);
    EXPECT_FLOAT_EQ(bot->maxSpeed, static_cast<float>(rival.SpeedLimit));
    ASSERT_TRUE(spawner->currOpponentSetupState.has_value());
    EXPECT_EQ(spawner->currOpponentSetupState->PerformanceRating, rival.PerformanceRating);

    engine.RunFrames(2);  // placed one physics step after spawning
    for (VDK_CarControllerV3* car : {player, bot}) {
        // Velocity is in metres per second: 45 km/h is 12.5 m/s, and 12.5 * 3.6 gives 45 again.
        const float kmh = glm::length(car->rigid->velocity()) * 3.6f;
        EXPECT_NEAR(kmh, 45.0f, 2.0f);
    }
}

TEST_F(SpawnerTest, CloseCallsReachTwoMetresBeyondTheBodyThoughTheCornerPointsStandOutside) {
    VDK_CarControllerV3* player = spawner->SpawnPlayersCar(*playerPoint, 45.0f);
    ASSERT_NE(player, nullptr);
    auto* path = player->GetComponent<AStarPathController>();
    auto* closeCalls = player->GetComponent<CloseCallController>();
    ASSERT_TRUE(path && closeCalls);
    // The catalogue gives the full width, while the rays' corner points are measured from the
    // centre line: left is negative x, right positive.
    const float bodyHalfWidth = 0.5f * cars.carList.FindCarSpecs("ND5")->BodyShape.width;
    EXPECT_NEAR(path->FLRay->localPosition().x, -(bodyHalfWidth + CarResources::kCornerPointClearance),
                1e-5f);
    EXPECT_NEAR(path->RRRay->localPosition().x, bodyHalfWidth + CarResources::kCornerPointClearance, 1e-5f);

    // A standing traffic car alongside on the left, its side `gap` metres from the body's.
    GameObject& traffic = engine.scenes().activeScene().CreateGameObject("Traffic");
    traffic.SetLayer(PhysicsLayers::kTraffic);
    traffic.AddComponent<BoxCollider>().SetSize({1.9f, 4.0f, 12.0f});
    traffic.AddComponent<Rigidbody>().SetIsKinematic(true);
    // Puts the traffic beside the car and tells whether a pass begins on the left. The 0.95 is
    // half the traffic's 1.9 m width, so a gap of 1.8 sets its centre 2.75 m from the body's side
    // and its near face 1.8 m away. The place is worked out anew in the car's own frame on each
    // call, because the car keeps rolling.
    auto passBegins = [&](float gap) {
        const Transform& car = player->transform();
        traffic.transform().SetPositionAndRotation(
            car.TransformPoint(Vector3(-(bodyHalfWidth + gap + 0.95f), 0.0f, 0.0f)), car.rotation());
        engine.RunFrames(1);  // the physics world takes the new place
        // The first frame may already have raised the flag from the traffic's former place, so it
        // is cleared and only the second frame counts.
        closeCalls->leftBankInProcess = false;
        engine.RunFrames(1);
        return closeCalls->leftBankInProcess;
    };
    engine.RunFrames(2);  // placed and rolling at 45 km/h
    // The gaps straddle the 2 m limit, and the last call has to succeed again after the failed
    // one, which shows that the distance made the difference.
    EXPECT_TRUE(passBegins(1.8f));
    EXPECT_FALSE(passBegins(2.2f));
    EXPECT_TRUE(passBegins(0.9f));

    // In a battle the side rays meet the traffic as the box snapshot holds it: the same answers.
    auto& boxes = engine.scenes().activeScene().CreateGameObject("ObstacleBoxes").AddComponent<ObstacleBoxSnapshot>();
    boxes.AddCar(traffic);
    path->obstacleBoxes = &boxes;
    EXPECT_TRUE(passBegins(1.8f));
    EXPECT_FALSE(passBegins(2.2f));
    EXPECT_TRUE(passBegins(0.9f));
    traffic.transform().SetPosition(player->transform().TransformPoint(Vector3(0.0f, 0.0f, 200.0f)));
    engine.RunFrames(1);
    // The last pass left the flag raised, so it has to be cleared before an absence can be tested.
    closeCalls->leftBankInProcess = false;
    engine.RunFrames(1);
    EXPECT_FALSE(closeCalls->leftBankInProcess);  // nothing alongside any more
}

TEST_F(SpawnerTest, ATestDriveSpawnsTheTestCarFromTheGaragesRecordsWithoutBuyingIt) {
    // The E36 is not bought; its stored record has a tuned engine, which the test car carries.
    CarData& record = *garage->carDatabase().Find("E36");
    ASSERT_FALSE(garage->IsCarBought("E36"));
    record.engineStage = 3;
    garage->PushNewCarState(record);
    std::string testCar = "E36";
    // The callback captures testCar by reference: clearing the string later ends the test drive
    // without setting the callback again.
    spawner->testDriveCarId = [&testCar] { return testCar; };
    VDK_CarControllerV3* car = spawner->SpawnPlayersCar(*playerPoint, 45.0f);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tuningController->carData.carId, "E36");
    EXPECT_EQ(car->tuningController->carData.engineStage, 3);
    EXPECT_FLOAT_EQ(car->maxSpeed, static_cast<float>(garage->GetCarSetupStateById("E36")->SpeedLimit));
    EXPECT_NE(car->GetComponent<CloseCallController>(), nullptr) << "it scores as the player's car";
    EXPECT_FALSE(garage->IsCarBought("E36"));
    EXPECT_EQ(garage->CurrentCarID(), "ND5");

    testCar.clear();  // no test drive in progress: the current car again
    // Spawned at the other point because the E36 still stands at the player's.
    VDK_CarControllerV3* own = spawner->SpawnPlayersCar(*botPoint, 45.0f);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->tuningController->carData.carId, "ND5");
}

// Both spawn calls answer a missing prerequisite with a null pointer: first a bot whose setup has
// no record, then a player's car with no garage to take it from.
TEST_F(SpawnerTest, AMissingCarIsAClearFailure) {
    CarSetupState nobody(*cars.carList.FindCarSpecs("E36"), 0);  // no record: nothing to dress the car with
    EXPECT_EQ(spawner->SpawnBotCar(nobody, *botPoint, 45.0f), nullptr);
    spawner->playerCarList = nullptr;
    EXPECT_EQ(spawner->SpawnPlayersCar(*playerPoint, 45.0f), nullptr);
}

}  // namespace
}  // namespace sr
