/*
 * Runs TrafficSpawner in a whole Engine with physics, on the road built from the midday track, and
 * checks that the bodies in the scene agree with the simulation's cars. The fixture supplies the
 * engine, the physics world and helpers; a test sets the spawner's fields, calls StartTraffic and
 * then advances time with RunFrames or RunUntil. The road is built once and shared as a constant,
 * while engine and scene are new for each test. One frame is 0.02 s of simulated time, which the
 * frame counts below rely on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "freedrive/TrafficDensityConfigManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/ITrafficDensitySource.h"
#include "platform/traffic/RoadBuilder.h"
#include "platform/traffic/RoadColliders.h"
#include "platform/traffic/TrackLoader.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficDensitySourceOf.h"
#include "platform/traffic/TrafficSpawner.h"

namespace sr {
namespace {

// Built on first use and kept until the program ends, so the references and pointers that drivers
// and spawners hold to it stay valid.
const BuiltRoad& Midday() {
    static const BuiltRoad road =
        RoadBuilder::Build(*TrackLoader::LoadFile(TrackLoader::DefaultTracksFolder() / "midday_highway.json"));
    return road;
}

/// Drives a kinematic stand-in for the player's car along a lane at a speed
/// that follows a schedule of simulated time.
class ScriptedDriver : public Component {
public:
    ScriptedDriver(const BuiltRoad& road, int lane, float startDistance, float (*speedAt)(float))
        : road_(road), lane_(lane), distance_(startDistance), speedAt_(speedAt) {}
    // The distance wraps at the end of the ring, so a long run simply goes on into another lap.
    // With a step of 0.02 s, 45 m/s moves the body 0.9 m. The object needs its Rigidbody before
    // the first fixed step.
    void FixedUpdate() override {
        speed = speedAt_(engine().time().fixedTime());
        distance_ = road_.roadPath.Wrap(distance_ + speed * engine().time().fixedDeltaTime());
        GetComponent<Rigidbody>()->MovePosition(PositionAt(distance_));
    }
    Vector3 PositionAt(float distance) const {
        return road_.roadPath.PointAt(distance, road_.sceneData.lane(lane_).lateralOffset());
    }
    float distance() const { return distance_; }
    float speed = 0.0f;

private:
    const BuiltRoad& road_;
    int lane_;
    float distance_;
    float (*speedAt_)(float);
};

// The battle count is an integer division: 280 gives 14 with divisor 20 and 28 with divisor 10. A
// test can change the fields after StartTraffic to see when the source is asked again.
class FixedDensity : public ITrafficDensitySource {
public:
    int GetFreeDriveTrafficCars() const override { return freeDrive; }
    int GetHighwayBattleTrafficCars(int maxSpeed) const override { return maxSpeed / battleDivisor; }
    int freeDrive = 12;
    int battleDivisor = 20;
};

class TrafficSpawnerTest : public ::testing::Test {
protected:
    TrafficSpawnerTest() : engine(EngineOptions{.seed = 42}), physics(engine) {}

    Scene& scene() { return engine.scenes().activeScene(); }

    /// A kinematic car-sized body for the player, at the player's spawn point.
    GameObject& MakePlayer(float (*speedAt)(float)) {
        GameObject& player = scene().CreateGameObject("Player");
        player.SetLayer(PhysicsLayers::kCars);
        auto& driver = player.AddComponent<ScriptedDriver>(road(), road().playerSpawn.lane, road().playerSpawn.pathDistance, speedAt);
        player.transform().SetPosition(driver.PositionAt(road().playerSpawn.pathDistance));
        player.AddComponent<BoxCollider>().SetSize({1.9f, 1.4f, 4.6f});
        player.AddComponent<Rigidbody>().SetIsKinematic(true);
        return player;
    }

    // Sets only the two road pointers; count, density source and mode are for the test to fill in
    // before StartTraffic.
    TrafficSpawner& MakeSpawner() {
        auto& spawner = scene().CreateGameObject("Traffic").AddComponent<TrafficSpawner>();
        spawner.sceneData = &road().sceneData;
        spawner.roadPath = &road().roadPath;
        return spawner;
    }

    GameObject& SpawnPoint() {
        GameObject& point = scene().CreateGameObject("PlayerSpawnPoint");
        point.transform().SetPositionAndRotation(road().playerSpawn.position, road().playerSpawn.rotation);
        return point;
    }

    const BuiltRoad& road() { return Midday(); }

    // Must stay above physics, which is constructed from it: members are built in this order and
    // destroyed in reverse.
    Engine engine;
    PhysicsWorld physics;
};

/// Overlap of two car footprints, judged along and across the road.
bool Overlaps(const TrafficRoadPath& path, const Vector3& a, const Vector3& b, float length, float width) {
    // Both positions are projected without a hint (-1). Comparing road coordinates instead of
    // straight distance keeps neighbouring lanes apart: with limits of 6.6 m and 2.4 m, two cars
    // level with each other but 3.5 m across do not overlap, since both conditions must hold.
    int ha = -1, hb = -1;
    const auto pa = path.Project(a, ha);
    const auto pb = path.Project(b, hb);
    return std::fabs(path.SignedDelta(pa.distance, pb.distance)) < length && std::fabs(pa.lateral - pb.lateral) < width;
}

// In metres per second, so the phases are 162, 0, 252 and 54 km/h. Each limit belongs to the next
// phase: at exactly 60 s the speed is already 0.
float SpeedSchedule(float t) {
    // Fast, then standing still in its lane, then very fast, then slow.
    return t < 60.0f ? 45.0f : t < 90.0f ? 0.0f : t < 200.0f ? 70.0f : 15.0f;
}

TEST_F(TrafficSpawnerTest, KeepsItsCountForFiveMinutesAndNeverSpawnsIntoAnything) {
    GameObject& player = MakePlayer(&SpeedSchedule);
    TrafficSpawner& traffic = MakeSpawner();
    traffic.defaultCarCount = 30;
    RoadColliders::Create(scene(), road());
    engine.RunFrames(1);
    traffic.AddObstacle(*player.GetComponent<Rigidbody>());
    traffic.StartTraffic(player.transform(), SpawnPoint().transform(), 250);
    // With no density source set, the count is defaultCarCount. The loops below index 30 cars, so
    // the test must stop here if the number differs.
    ASSERT_EQ(traffic.targetCount(), 30);
    ASSERT_EQ(traffic.cars().size(), 30u);

    const auto& sim = *traffic.simulation();
    // The last placement counter seen for each car; a change means that the car was put somewhere
    // new. Starting from 0 makes the first placement of the 30 cars count as spawns too.
    std::vector<std::uint32_t> placements(30, 0);
    int spawns = 0;
    int inReach = 0, outOfReach = 0;
    const float length = sim.settings().carLength, width = sim.settings().carWidth;
    for (int frame = 0; frame < 5 * 60 * 50; ++frame) {
        engine.RunFrames(1);
        ASSERT_EQ(traffic.carsOnRoad(), 30) << "frame " << frame;
        for (int i = 0; i < 30; ++i) {
            const auto& car = sim.car(i);
            const GameObject& object = traffic.cars()[i]->gameObject();
            ASSERT_TRUE(object.activeSelf());
            // Cars clearly away from the player are out of reach, cars near it are not.
            const float apart = glm::length(car.position - player.transform().position());
            const bool marked = traffic.cars()[i]->GetComponent<Rigidbody>()->outOfReach();
            // Cars within 5 m of the limit are not judged, so a mark that changes slightly early
            // or late there is no failure.
            if (apart < traffic.reachDistance - 5.0f) {
                ASSERT_FALSE(marked) << "car " << i << " at frame " << frame;
                ++inReach;
            } else if (apart > traffic.reachDistance + 5.0f) {
                ASSERT_TRUE(marked) << "car " << i << " at frame " << frame;
                ++outOfReach;
            }
            // The checks below are only for cars placed since the last look. Their margins of 2 m
            // along and 0.5 m across apply to a fresh placement, not to cars that have closed up
            // while driving.
            if (car.placements == placements[i]) continue;
            placements[i] = car.placements;
            ++spawns;
            EXPECT_FALSE(Overlaps(road().roadPath, car.position, player.transform().position(), length + 2.0f, width + 0.5f));
            for (int j = 0; j < 30; ++j) {
                if (j == i) continue;
                EXPECT_FALSE(Overlaps(road().roadPath, car.position, sim.car(j).position, length + 2.0f, width + 0.5f))
                    << "car " << i << " spawned into car " << j << " at frame " << frame;
            }
        }
    }
    EXPECT_GT(spawns, 130);  // 30 at the start and many recycled as the player drove by
    EXPECT_GT(inReach, 0);
    EXPECT_GT(outOfReach, inReach);
    // The traffic's bodies follow the simulation.
    for (int i = 0; i < 30; ++i) {
        EXPECT_LT(glm::length(traffic.cars()[i]->transform().position() - sim.car(i).position), 1.0f);
        EXPECT_TRUE(traffic.cars()[i]->GetComponent<Rigidbody>()->isKinematic());
        EXPECT_EQ(traffic.cars()[i]->gameObject().layer(), PhysicsLayers::kTraffic);
    }
}

TEST_F(TrafficSpawnerTest, DensityComesFromTheSourceAndIsReappliedAfterTheDelay) {
    GameObject& player = MakePlayer([](float) { return 30.0f; });
    FixedDensity density;
    TrafficSpawner& traffic = MakeSpawner();
    traffic.densitySource = &density;
    traffic.StartTraffic(player.transform(), SpawnPoint().transform(), 280);
    EXPECT_EQ(traffic.targetCount(), 14);  // battle: 280 / 20
    density.battleDivisor = 10;
    // The new divisor has no effect until the delay has run: 95 frames reach 1.9 s of the 2 s, ten
    // more reach 2.1 s. The target changes first; the 50 frames after that give the fourteen added
    // cars time to get a place on the road.
    traffic.ResetTrafficDensity(2.0f);
    engine.RunFrames(95);  // 1.9 s
    EXPECT_EQ(traffic.targetCount(), 14);
    engine.RunFrames(10);
    EXPECT_EQ(traffic.targetCount(), 28);
    engine.RunFrames(50);
    EXPECT_EQ(traffic.carsOnRoad(), 28);

    TrafficSpawner& freeDrive = MakeSpawner();
    freeDrive.densitySource = &density;
    // In free ride the source's other method supplies the count, so the speed of 280 plays no part
    // and the result is 12.
    freeDrive.freeRide = true;
    freeDrive.StartTraffic(player.transform(), SpawnPoint().transform(), 280);
    EXPECT_EQ(freeDrive.targetCount(), 12);
}

TEST_F(TrafficSpawnerTest, TheGamesDensityTuningSetsTheCount) {
    GameObject& player = MakePlayer([](float) { return 0.0f; });
    TrafficDensityConfigManager tuning;  // no win record: 0 wins
    TrafficDensitySourceOf<TrafficDensityConfigManager> density(tuning);
    TrafficSpawner& battle = MakeSpawner();
    battle.densitySource = &density;
    battle.StartTraffic(player.transform(), SpawnPoint().transform(), 280);
    EXPECT_EQ(battle.targetCount(), 10);  // the first wins step's cap, under the speed limit of 18
    TrafficSpawner& freeDrive = MakeSpawner();
    freeDrive.densitySource = &density;
    freeDrive.freeRide = true;
    freeDrive.StartTraffic(player.transform(), SpawnPoint().transform(), 280);
    EXPECT_EQ(freeDrive.targetCount(), 40);
}

TEST_F(TrafficSpawnerTest, NoCarAppearsInsideSomethingStandingOnTheRoad) {
    GameObject& player = MakePlayer([](float) { return 0.0f; });
    RoadColliders::Create(scene(), road());
    // A wreck across every lane from 420 to 480 m ahead of the start.
    const float wreckAt = road().playerSpawn.pathDistance + 450.0f;
    GameObject& wreck = scene().CreateGameObject("Wreck");
    Vector3 centre, forward, right;
    road().roadPath.Sample(wreckAt, centre, forward, right);
    wreck.transform().SetPositionAndRotation(centre + Vector3(0, 1, 0), math::LookRotation(forward));
    wreck.AddComponent<BoxCollider>().SetSize({16.0f, 2.0f, 60.0f});
    engine.RunFrames(1);
    auto countInWreck = [&](const TrafficSpawner& t) {
        int inside = 0;
        for (const auto& car : t.simulation()->cars()) {
            // Half the wreck's 60 m plus half of a 4.6 m car: a car whose centre is less than 32.3
            // m from the wreck's centre reaches into it.
            if (std::fabs(road().roadPath.SignedDelta(wreckAt, car.pathDistance)) < 30.0f + 2.3f) ++inside;
        }
        return inside;
    };
    TrafficSpawner& traffic = MakeSpawner();
    traffic.defaultCarCount = 60;
    traffic.StartTraffic(player.transform(), SpawnPoint().transform(), 250);
    EXPECT_EQ(countInWreck(traffic), 0);
    // Without the wreck the same start puts cars there: the check is what kept them out.
    wreck.SetActive(false);
    engine.RunFrames(1);
    TrafficSpawner& again = MakeSpawner();
    again.defaultCarCount = 60;
    again.StartTraffic(player.transform(), SpawnPoint().transform(), 250);
    EXPECT_GT(countInWreck(again), 0);
}

TEST_F(TrafficSpawnerTest, AHardHitKnocksACarAsideUntilItIsRecycled) {
    GameObject& player = MakePlayer([](float) { return 0.0f; });
    RoadColliders::Create(scene(), road());
    TrafficSpawner& traffic = MakeSpawner();
    traffic.defaultCarCount = 1;
    traffic.knockedRecycleDelay = 3.0f;
    traffic.knockedRecycleDistance = 400.0f;
    engine.RunFrames(1);
    traffic.StartTraffic(player.transform(), SpawnPoint().transform(), 250);
    engine.RunFrames(1);
    const auto& car = traffic.simulation()->car(0);
    ASSERT_TRUE(car.onLane);

    // A heavy block 12 m behind the car, 10 m/s faster, flying level at the car's
    // height so that it meets nothing but the car.
    GameObject& rammer = scene().CreateGameObject("Rammer");
    rammer.SetLayer(PhysicsLayers::kCars);
    rammer.transform().SetPositionAndRotation(car.position - car.forward * 12.0f + Vector3(0, 1.0f, 0),
                                              math::LookRotation(car.forward));
    rammer.AddComponent<BoxCollider>().SetSize({1.9f, 1.4f, 4.6f});
    auto& body = rammer.AddComponent<Rigidbody>();
    body.SetMass(1600.0f);
    body.SetUseGravity(false);
    body.SetVelocity(car.forward * (car.speed + 10.0f));
    traffic.AddObstacle(body);
    // The car variable is a live reference into the simulation, so the values from before the hit
    // must be copied now to compare with later.
    const std::uint32_t placedAs = car.placements;
    const float laneSpeed = car.speed;
    // The centres start 12 m apart and close at 10 m/s, so while the car keeps its speed they meet
    // within 1.2 s, inside the limit of 3 s.
    bool knocked = engine.RunUntil([&] { return car.knocked; }, 3.0f);
    ASSERT_TRUE(knocked);
    auto* carBody = traffic.cars()[0]->GetComponent<Rigidbody>();
    EXPECT_FALSE(carBody->isKinematic());
    EXPECT_EQ(traffic.carsOnRoad(), 1);  // still counted while it lies there
    engine.RunFrames(1);
    EXPECT_GT(glm::dot(carBody->velocity(), car.forward), laneSpeed + 2.0f);  // the hit pushed it on

    // Near the player it is left lying; once the player is far away it goes back into the traffic.
    engine.RunFrames(200);
    EXPECT_TRUE(car.knocked);
    player.transform().SetPosition(road().roadPath.PointAt(car.pathDistance + 1000.0f, 0.0f));
    rammer.SetActive(false);
    engine.RunFrames(2);
    EXPECT_FALSE(car.knocked);
    EXPECT_TRUE(car.onLane);
    // A new counter shows that the car was placed afresh and not just revived where it lay.
    EXPECT_NE(car.placements, placedAs);
    EXPECT_TRUE(carBody->isKinematic());
}

TEST_F(TrafficSpawnerTest, MissingLanesAreReportedAndStartNothing) {
    GameObject& player = MakePlayer([](float) { return 0.0f; });
    // Created by hand, because MakeSpawner would set the lanes whose absence is tested here.
    auto& traffic = scene().CreateGameObject("Traffic").AddComponent<TrafficSpawner>();
    LogCapture log;
    traffic.StartTraffic(player.transform(), SpawnPoint().transform(), 250);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TrafficSpawner.StartTraffic: the scene's lanes are not set"));
    EXPECT_EQ(traffic.targetCount(), 0);
    // A spawner that refused to start must still get through ordinary frames.
    engine.RunFrames(5);
}

}  // namespace
}  // namespace sr
