#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ai/AStarPathController.h"
#include "ai/BoxObstacleProbe.h"
#include "ai/PathControllerAiSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"

namespace sr {
namespace {

using Frame = AStarPathController::CarFrame;
constexpr std::uint32_t kTraffic = 1;
constexpr float kLaneWidth = 3.6f;
constexpr std::array<float, 3> kLanes{-kLaneWidth, 0.0f, kLaneWidth};

/// A straight three-lane road along +Z cut into 150 m blocks, with lane
/// waypoints every 2.5 m reaching 25 m into the next block.
struct StraightRoad {
    static constexpr int kPointsPerBlock = 3 * 70;
    std::vector<std::vector<Vector3>> blocks;

    StraightRoad() {
        for (int b = 0; b < 4; ++b) {
            std::vector<Vector3> points;
            for (int i = 0; i < 70; ++i) {
                for (float x : kLanes) points.emplace_back(x, 0.0f, 150.0f * b + 2.5f * i);
            }
            blocks.push_back(std::move(points));
        }
    }
    AStarPathController::BlockPair Pair(int block) const {
        AStarPathController::BlockPair pair{{0.0f, 0.0f, 150.0f * block},
                                            {0.0f, 0.0f, 150.0f * (block + 1)},
                                            blocks[block].data(),
                                            blocks[block + 1].data(),
                                            kPointsPerBlock};
        pair.currentIndex = block;
        pair.nextIndex = block + 1;
        return pair;
    }
};

Frame CarAt(float x, float z, float yawDeg = 0.0f, float speedKmh = 100.0f) {
    Frame f;
    f.position = {x, 0.0f, z};
    f.rotation = math::Euler(0.0f, yawDeg, 0.0f);
    f.start = f.position;
    auto corner = [&](float cx, float cz) { return f.position + f.rotation * Vector3(cx, 0.0f, cz); };
    f.frontLeft = corner(-1.0f, 2.3f);
    f.frontRight = corner(1.0f, 2.3f);
    f.rearLeft = corner(-1.0f, -2.3f);
    f.rearRight = corner(1.0f, -2.3f);
    f.speed = speedKmh;
    f.velocity = f.forward() * (speedKmh / 3.6f);
    return f;
}

class PathControllerTest : public ::testing::Test {
protected:
    PathControllerTest() {
        settings.allAiObstacles = settings.aiTrafficObstacles = kTraffic;
        settings.allPlayersObstacles = settings.playersTrafficObstacles = kTraffic;
        path.aiSettings = &settings;
        path.Measure(CarAt(0.0f, 0.0f), StraightRoad::kPointsPerBlock);
    }

    Engine engine;
    PathControllerAiSettings settings;
    AStarPathController& path =
        engine.scenes().activeScene().CreateGameObject("car").AddComponent<AStarPathController>();
    StraightRoad road;
    test::BoxObstacleProbe world;
};

TEST_F(PathControllerTest, MeasuresTheCarFromItsCorners) {
    EXPECT_NEAR(path.carLength, 4.6f, 1e-5f);
    EXPECT_NEAR(path.carWidth, 2.0f, 1e-5f);
    EXPECT_EQ(path.isInFrontAndInRadius.size(), 2u * StraightRoad::kPointsPerBlock);
}

TEST_F(PathControllerTest, OpenRoadTargetsTheFarthestPointWithin150Metres) {
    const Frame car = CarAt(0.0f, 10.0f);
    path.PlanStep(car, road.Pair(0), world);
    EXPECT_GT(path.targetPositionVector.z, 155.0f);
    EXPECT_LT(glm::length(path.targetPositionVector - car.position), 150.0f);
    EXPECT_FLOAT_EQ(path.targetSpeed, 1000.0f);
    EXPECT_FLOAT_EQ(path.targetDistance, 10000.0f);
    EXPECT_FLOAT_EQ(path.throttleInput, 1.0f);
    EXPECT_FLOAT_EQ(path.brakeInput, 0.0f);
    EXPECT_LT(path.targetAngle, 2.0f);
    // Waypoints behind the car or beyond 150 m are not candidates.
    for (int n = 0; n < 2 * StraightRoad::kPointsPerBlock; ++n) {
        const Vector3& p = n < StraightRoad::kPointsPerBlock ? road.blocks[0][n] : road.blocks[1][n - 210];
        const bool expected = p.z > 10.0f && glm::length(p - car.position) < 150.0f;
        ASSERT_EQ(path.isInFrontAndInRadius[static_cast<std::size_t>(n)], expected ? 1 : 0)
            << "waypoint " << n;
    }
}

TEST_F(PathControllerTest, ASlowCarInTheLaneSendsTheTargetToAnotherLane) {
    world.AddCar(0.0f, 50.0f, 10.0f);
    path.PlanStep(CarAt(0.0f, 10.0f), road.Pair(0), world);
    // The farthest waypoint of another lane whose straight corridor passes the slow car.
    EXPECT_NEAR(std::fabs(path.targetPositionVector.x), kLaneWidth, 1e-4f);
    EXPECT_GT(path.targetPositionVector.z, 60.0f);
    Vector3 hit;
    const Vector3 toTarget = path.targetPositionVector - Vector3(0.0f, 0.0f, 10.0f);
    EXPECT_FALSE(path.NearbyObstacles(glm::normalize(toTarget), glm::length(toTarget), hit,
                                      CarAt(0.0f, 10.0f), world));
}

TEST_F(PathControllerTest, CorridorsRunAlongBothFlanks) {
    // Corner points half a metre outside the body, as the game's cars carry them.
    auto wide = [](float side) {
        Frame f = CarAt(0.0f, 0.0f);
        f.rearLeft.x = f.frontLeft.x = -1.5f;
        f.rearRight.x = f.frontRight.x = 1.5f;
        return f;
    };
    for (const float side : {-1.0f, 1.0f}) {
        world.boxes.clear();
        world.rayOrigins.clear();
        // A car beside the flank, its nose just ahead of the car's: every ray from the
        // front corner would start inside it, every ray from the centre pass it.
        world.AddCar(side * 2.3f, 0.3f);
        const Frame car = wide(side);
        const Vector3 toLane = glm::normalize(Vector3(side * kLaneWidth, 0.0f, 60.0f));
        Vector3 hit;
        ASSERT_TRUE(path.NearbyObstacles(toLane, 60.0f, hit, car, world)) << "side " << side;
        EXPECT_LT(hit.z, 0.0f) << "met at the other car's tail, beside the flank";
        EXPECT_EQ(world.rayOrigins, (std::vector<Vector3>{car.start, car.rearLeft, car.rearRight}));
    }
}

TEST_F(PathControllerTest, ABlockedCorridorEndsOnItsCentreLineNotOnTheObstacle) {
    // One lane straight ahead; a slow car 40 m on, offset so only the rear-right ray meets it.
    std::vector<Vector3> lane;
    for (int i = 0; i < 70; ++i) lane.emplace_back(0.0f, 0.0f, 2.5f * i);
    std::vector<Vector3> next;
    for (int i = 0; i < 70; ++i) next.emplace_back(0.0f, 0.0f, 150.0f + 2.5f * i);
    const AStarPathController::BlockPair blocks{{0, 0, 0}, {0, 0, 150}, lane.data(), next.data(), 70};
    path.Measure(CarAt(0.0f, 0.0f), 70);
    world.AddCar(1.9f, 40.0f, 10.0f);  // its left side 0.1 m inside the car's right flank
    path.PlanStep(CarAt(0.0f, 0.0f), blocks, world);
    // The target is where the car's centre would stand when its flank meets the car,
    // straight ahead, not the touched corner off to the right that would steer it into the car.
    EXPECT_NEAR(path.targetPositionVector.x, 0.0f, 1e-4f);
    EXPECT_NEAR(path.targetPositionVector.z, 37.7f, 1e-3f);
    EXPECT_LT(path.targetAngle, 1e-3f);
}

TEST_F(PathControllerTest, EveryLaneBlockedTargetsTheFarthestHitAndBrakesToTheObstaclesSpeed) {
    // A slow wall of traffic 28 m ahead; the middle car a little farther.
    world.AddCar(-kLaneWidth, 38.0f, 15.0f);
    world.AddCar(0.0f, 40.0f, 15.0f);
    world.AddCar(kLaneWidth, 38.0f, 15.0f);
    world.boxes.push_back({{-8.0f, 0.0f, 100.0f}, {1.0f, 1.0f, 200.0f}, kTraffic, false, {}});  // barriers
    world.boxes.push_back({{8.0f, 0.0f, 100.0f}, {1.0f, 1.0f, 200.0f}, kTraffic, false, {}});
    path.PlanStep(CarAt(0.0f, 10.0f), road.Pair(0), world);
    // The target is where the corridors are blocked, at the slow cars, not beyond them.
    EXPECT_GE(path.targetPositionVector.z, 35.7f);
    EXPECT_LE(path.targetPositionVector.z, 42.3f);
    EXPECT_NEAR(path.targetSpeed, 15.0f * 3.6f, 1e-3f);
    EXPECT_LT(path.targetDistance, 30.0f);
    EXPECT_NEAR(path.maximumSpeed, AStarPathController::BrakingSpeed(54.0f, path.targetDistance, 1.5f),
                1e-3f);
    // Braking speed from 25.7 m to 54 km/h at 1.5 g is about 120 km/h: at 160 km/h the car brakes hard.
    path.PlanStep(CarAt(0.0f, 10.0f, 0.0f, 160.0f), road.Pair(0), world);
    EXPECT_FLOAT_EQ(path.throttleInput, 0.0f);
    EXPECT_FLOAT_EQ(path.brakeInput, 1.0f);
}

TEST_F(PathControllerTest, BrakeProbeGrowsWithSpeedAndSkipsWhenIgnoringTraffic) {
    world.AddCar(0.0f, 60.0f,
                 20.0f);  // 47.7 m ahead of the car's nose... from the centre, 47.7 m to its tail
    world.AddCar(-kLaneWidth, 60.0f, 20.0f);
    world.AddCar(kLaneWidth, 60.0f, 20.0f);
    path.PlanStep(CarAt(0.0f, 10.0f, 0.0f, 100.0f), road.Pair(0), world);
    EXPECT_FLOAT_EQ(path.targetSpeed, 1000.0f);  // 30 m probe at 100 km/h: out of reach
    path.PlanStep(CarAt(0.0f, 10.0f, 0.0f, 200.0f), road.Pair(0), world);
    EXPECT_NEAR(path.targetSpeed, 72.0f, 1e-3f);  // 55 m probe at 200 km/h reaches it
    path.ignoreTraffic = true;
    path.PlanStep(CarAt(0.0f, 10.0f, 0.0f, 200.0f), road.Pair(0), world);
    EXPECT_FLOAT_EQ(path.targetSpeed, 1000.0f);
    EXPECT_FLOAT_EQ(path.targetDistance, 10000.0f);
}

TEST_F(PathControllerTest, TheBrakeProbeAlsoLooksAlongTheCarsMotion) {
    // Turning away late toward a free lane, with a slow car straight ahead: the way toward
    // the target is clear, the way the car still goes is not, and the car must slow for it.
    world.AddCar(0.0f, 45.0f, 10.0f);
    Frame car = CarAt(0.0f, 10.0f, 0.0f, 200.0f);
    path.targetPositionVector = {-kLaneWidth * 3.0f, 0.0f, 40.0f};
    path.brakeRayWidth = 2.0f;
    Vector3 toTarget = glm::normalize(path.targetPositionVector - car.start);
    test::BoxObstacleProbe::Hit hit;
    ASSERT_FALSE(world.SphereCast(car.start, 2.0f / 2.1f, toTarget, 55.0f, kTraffic, hit));
    path.hasPreviousPoint = true;  // keep the target as set: only the brake probe is weighed
    path.previousTargetPoint = path.targetPositionVector;
    std::vector<Vector3> farLeft(2 * StraightRoad::kPointsPerBlock, path.targetPositionVector);
    const AStarPathController::BlockPair blocks{{0, 0, 0},
                                                {0, 0, 150},
                                                farLeft.data(),
                                                farLeft.data() + StraightRoad::kPointsPerBlock,
                                                StraightRoad::kPointsPerBlock};
    path.PlanStep(car, blocks, world);
    EXPECT_NEAR(path.targetSpeed, 36.0f, 1e-3f);
    EXPECT_NEAR(path.targetDistance, 45.0f - 2.3f - 10.0f - 1.0f / 2.1f * 2.0f, 0.05f);
    EXPECT_GT(path.brakeInput, 0.9f);
    // Standing still there is no motion to look along: only the way toward the target.
    car = CarAt(0.0f, 10.0f, 0.0f, 0.0f);
    path.PlanStep(car, blocks, world);
    EXPECT_FLOAT_EQ(path.targetSpeed, 1000.0f);
}

TEST_F(PathControllerTest, NoCandidateInFrontKeepsThePreviousTarget) {
    path.PlanStep(CarAt(0.0f, 10.0f), road.Pair(0), world);
    const Vector3 kept = path.targetPositionVector;
    // Turned around beyond the last waypoint: nothing lies in front within 150 m.
    path.PlanStep(CarAt(0.0f, 400.0f, 180.0f), road.Pair(0), world);
    EXPECT_EQ(path.targetPositionVector, kept);
}

TEST_F(PathControllerTest, HysteresisKeepsThePreviousTargetUnlessClearlyBetter) {
    path.currentRoadDirection = {0.0f, 0.0f, 150.0f};
    const Frame car = CarAt(0.0f, 0.0f);
    struct Case {
        const char* what;
        Vector3 previous, current;
        bool keep;
    } cases[] = {
        {"20 m farther in another direction: kept", {0, 0, 40}, {kLaneWidth, 0, 60}, true},
        {"20 m farther in the same direction: replaced", {0, 0, 40}, {0, 0, 60}, false},
        {"up to 10 m farther in the same direction: kept", {0, 0, 40}, {0, 0, 50}, true},
        {"more than 30 m farther: always replaced", {0, 0, 40}, {kLaneWidth, 0, 71}, false},
        {"exactly 30 m farther in another direction: kept", {0, 0, 40}, {kLaneWidth, 0, 70}, true},
        {"previous below 20 m along the road: always replaced", {0, 0, 19}, {kLaneWidth, 0, 25}, false},
        {"the previous is farther: kept", {0, 0, 90}, {kLaneWidth, 0, 60}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path.StayOnPreviousPoint(c.previous, c.current, car, world), c.keep) << c.what;
    }
    // A blocked previous target counts only up to its obstacle: a bollard at 30 m tips the choice.
    EXPECT_TRUE(path.StayOnPreviousPoint({0, 0, 60}, {kLaneWidth, 0, 70}, car, world));
    world.boxes.push_back({{-0.3f, 0.0f, 30.0f}, {0.4f, 1.0f, 0.5f}, kTraffic, false, {}});
    EXPECT_FALSE(path.StayOnPreviousPoint({0, 0, 60}, {kLaneWidth, 0, 70}, car, world));
}

TEST_F(PathControllerTest, HysteresisAppliesAcrossSteps) {
    // A car ahead in the lane: the first plan goes round it and is remembered.
    world.AddCar(0.0f, 60.0f, 10.0f);
    path.PlanStep(CarAt(0.0f, 10.0f), road.Pair(0), world);
    const Vector3 first = path.targetPositionVector;
    EXPECT_TRUE(path.hasPreviousPoint);
    EXPECT_EQ(path.previousTargetPoint, first);
    // A step later the same choice holds even though the other side is now as good.
    path.PlanStep(CarAt(0.0f, 11.0f), road.Pair(0), world);
    EXPECT_EQ(path.targetPositionVector, first);
}

TEST_F(PathControllerTest, SpeedCapAppliesOnlyWithAPositivePerformanceMultiplier) {
    path.externalSpeedLimit = 162.0f;
    path.performanceMult = 1.0f;
    path.PlanStep(CarAt(0.0f, 10.0f, 0.0f, 150.0f), road.Pair(0), world);
    EXPECT_FLOAT_EQ(path.maximumSpeed, 162.0f);
    EXPECT_NEAR(path.throttleInput, (162.0f / 150.0f - 1.0f) * 5.0f, 1e-5f);
    path.PlanStep(CarAt(0.0f, 10.0f, 0.0f, 170.0f), road.Pair(0), world);
    EXPECT_NEAR(path.brakeInput, (1.0f - 162.0f / 170.0f) * 5.0f, 1e-5f);
    path.performanceMult = -1.0f;
    path.PlanStep(CarAt(0.0f, 10.0f, 0.0f, 150.0f), road.Pair(0), world);
    EXPECT_GT(path.maximumSpeed, 1000.0f);
}

/// The target choice written plainly: every flagged waypoint in order, no shortcuts.
Vector3 ReferenceTarget(const AStarPathController& path, const Frame& car,
                        const AStarPathController::BlockPair& b, const IObstacleProbe& probe,
                        Vector3 target) {
    float best = 0.0f;
    for (int n = 0; n < 2 * b.pointCount; ++n) {
        const Vector3& p = n < b.pointCount ? b.currentPoints[n] : b.nextPoints[n - b.pointCount];
        const Vector3 offset = p - car.position;
        if (!(glm::dot(offset, car.forward()) > 0.0f && glm::length(offset) < 150.0f)) continue;
        const float angle = AStarPathController::AngleToPoint(p, car);
        if (!(std::fabs(angle) < 50.0f)) continue;
        const Vector3 v = p - car.start;
        const Vector3 dir = v / glm::length(v);
        Vector3 hit;
        const bool blocked = path.NearbyObstacles(dir, glm::length(v), hit, car, probe);
        const Vector3 reached = blocked ? AStarPathController::CorridorPointAbreast(hit, dir, car) : p;
        const float progress = path.RoadProgress(reached, car);
        if (progress > best) {
            best = progress;
            target = reached;
        }
    }
    return target;
}

TEST_F(PathControllerTest, TargetChoiceMatchesThePlainSearchInBusyTraffic) {
    // With the waypoints in groups too, anywhere along the block: groups behind the car
    // and out of range are passed over without changing a flag or the choice. Each scene
    // also weighs the last scene's choice first, and the blocks overlap by 22.5 m.
    const std::vector<AStarPathController::PointGroup> current =
        AStarPathController::GroupPoints(road.blocks[0].data(), StraightRoad::kPointsPerBlock);
    const std::vector<AStarPathController::PointGroup> next =
        AStarPathController::GroupPoints(road.blocks[1].data(), StraightRoad::kPointsPerBlock);
    Random random(11);
    for (int scene = 0; scene < 1000; ++scene) {
        const bool grouped = scene % 2 == 1;
        world.boxes.clear();
        const float carZ = grouped ? random.Range(0.0f, 150.0f) : random.Range(0.0f, 20.0f);
        const int cars = random.Range(0, 12);
        for (int i = 0; i < cars; ++i) {
            world.AddCar(kLanes[static_cast<std::size_t>(random.Range(0, 3))],
                         carZ + random.Range(15.0f, 170.0f), 20.0f);
        }
        const Frame car = CarAt(random.Range(-4.0f, 4.0f), carZ, random.Range(-30.0f, 30.0f));
        AStarPathController::BlockPair blocks = road.Pair(0);
        if (grouped) {
            blocks.currentGroups = current.data();
            blocks.nextGroups = next.data();
        }
        path.currentRoadDirection = {0.0f, 0.0f, 150.0f};
        const Vector3 before{1.0f, 2.0f, 3.0f};
        path.targetPositionVector = before;
        const Vector3 expected = ReferenceTarget(path, car, road.Pair(0), world, before);
        path.hasPreviousPoint = false;  // no hysteresis: the choice itself is compared
        path.PlanStep(car, blocks, world);
        ASSERT_EQ(path.targetPositionVector, expected) << "scene " << scene;
        for (int n = 0; n < 2 * StraightRoad::kPointsPerBlock; ++n) {
            const Vector3& p = n < StraightRoad::kPointsPerBlock
                                   ? road.blocks[0][n]
                                   : road.blocks[1][n - StraightRoad::kPointsPerBlock];
            const Vector3 offset = p - car.position;
            const bool flagged =
                glm::dot(offset, car.forward()) > 0.0f && glm::dot(offset, offset) < 150.0f * 150.0f;
            ASSERT_EQ(path.isInFrontAndInRadius[static_cast<std::size_t>(n)], flagged ? 1 : 0)
                << "scene " << scene << ", waypoint " << n;
        }
    }
}

/// The test road's blocks for the waypoint memory.
void RememberRoad(AStarPathController& path, const StraightRoad& road) {
    std::vector<Vector3> starts;
    for (std::size_t b = 0; b < road.blocks.size(); ++b) starts.emplace_back(0.0f, 0.0f, 150.0f * b);
    path.PrepareWaypointMemory(starts, road.blocks, StraightRoad::kPointsPerBlock);
}

TEST_F(PathControllerTest, RecalledCorridorsChangeNoChoiceWhileWhatBlockedThemStays) {
    // Every blocked corridor is recalled, whatever its age: a second plan from the same
    // place, in the same traffic or with more cars, chooses as the plain search does.
    path.blockedCorridorRecallPlans = 1000;
    Random random(5);
    for (int scene = 0; scene < 300; ++scene) {
        RememberRoad(path, road);  // nothing recalled from the scene before
        world.boxes.clear();
        const float carZ = random.Range(0.0f, 20.0f);
        auto addCars = [&](int cars) {
            for (int i = 0; i < cars; ++i) {
                world.AddCar(kLanes[static_cast<std::size_t>(random.Range(0, 3))],
                             carZ + random.Range(15.0f, 170.0f), 20.0f);
            }
        };
        addCars(random.Range(1, 10));
        const Frame car = CarAt(random.Range(-4.0f, 4.0f), carZ, random.Range(-30.0f, 30.0f));
        path.hasPreviousPoint = false;  // no hysteresis: the choice itself is compared
        path.PlanStep(car, road.Pair(0), world);
        addCars(random.Range(0, 4));
        const Vector3 expected = ReferenceTarget(path, car, road.Pair(0), world, path.targetPositionVector);
        path.hasPreviousPoint = false;
        path.PlanStep(car, road.Pair(0), world);
        ASSERT_EQ(path.targetPositionVector, expected) << "scene " << scene;
    }
}

TEST_F(PathControllerTest, TrafficLeavingACorridorIsSeenOnceItsRecallRunsOut) {
    RememberRoad(path, road);
    path.blockedCorridorRecallPlans = 2;
    // The own lane blocked near, the others farther on.
    world.AddCar(0.0f, 40.0f);
    world.AddCar(-kLaneWidth, 110.0f);
    world.AddCar(kLaneWidth, 110.0f);
    const Frame car = CarAt(0.0f, 10.0f);
    auto plan = [&] {
        path.hasPreviousPoint = false;
        path.PlanStep(car, road.Pair(0), world);
        return path.targetPositionVector;
    };
    const Vector3 first = plan();
    world.boxes.erase(world.boxes.begin());  // the near car leaves the lane
    const Vector3 open = ReferenceTarget(path, car, road.Pair(0), world, first);
    ASSERT_GT(open.z, first.z + 20.0f) << "the open lane reaches farther";
    EXPECT_EQ(plan(), first) << "recalled as blocked, one plan on";
    EXPECT_EQ(plan(), first) << "and two";
    EXPECT_EQ(plan(), open) << "probed again";
}

/// A block's waypoints are searched by their distance from its start.
struct HoldsPointCase {
    const char* name;
    Vector3 point;
    bool held;
};

class PathHoldsPointTest : public ::testing::TestWithParam<HoldsPointCase> {};

TEST_P(PathHoldsPointTest, FindsOnlyTheBlocksOwnPoints) {
    // Nearest to the start first; two points 20 m out on either side, at one distance.
    const Vector3 start{10.0f, 0.0f, 100.0f};
    const std::vector<Vector3> points{{10.0f, 0.0f, 105.0f},
                                      {10.0f, 0.0f, 110.0f},
                                      {-10.0f, 0.0f, 100.0f},
                                      {30.0f, 0.0f, 100.0f},
                                      {10.0f, 0.0f, 140.0f}};
    const HoldsPointCase& c = GetParam();
    EXPECT_EQ(AStarPathController::HoldsPoint(start, points.data(), static_cast<int>(points.size()), c.point),
              c.held);
}

INSTANTIATE_TEST_SUITE_P(
    Points, PathHoldsPointTest,
    ::testing::Values(HoldsPointCase{"Nearest", {10.0f, 0.0f, 105.0f}, true},
                      HoldsPointCase{"Farthest", {10.0f, 0.0f, 140.0f}, true},
                      HoldsPointCase{"SecondOfTwoAtOneDistance", {30.0f, 0.0f, 100.0f}, true},
                      HoldsPointCase{"AtADistanceItHoldsButElsewhere", {10.0f, 0.0f, 80.0f}, false},
                      HoldsPointCase{"AHairAway", {10.0f, 0.0f, 110.001f}, false},
                      HoldsPointCase{"BeyondTheFarthest", {10.0f, 0.0f, 150.0f}, false}),
    [](const ::testing::TestParamInfo<HoldsPointCase>& info) { return std::string(info.param.name); });

TEST(PathPedals, BrakeRuleNearAStandstill) {
    struct Case {
        float ratio, speed, throttle, brake;
    } cases[] = {
        {1.1f, 100.0f, 0.5f, 0.0f}, {1.5f, 100.0f, 1.0f, 0.0f},
        {0.8f, 100.0f, 0.0f, 1.0f}, {0.8f, 4.9f, 0.0f, 0.0f},  // a firm brake below 5 km/h is released
        {0.95f, 4.9f, 0.0f, 0.25f},                            // a light one is passed on
        {0.9f, 4.9f, 0.0f, 0.0f},                              // exactly 0.5 counts as firm
        {0.8f, 5.0f, 0.0f, 1.0f},   {1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float throttle = -1.0f, brake = -1.0f;
        AStarPathController::Pedals(c.ratio, c.speed, 5.0f, 5.0f, throttle, brake);
        EXPECT_NEAR(throttle, c.throttle, 1e-5f) << "ratio " << c.ratio << " speed " << c.speed;
        EXPECT_NEAR(brake, c.brake, 1e-5f) << "ratio " << c.ratio << " speed " << c.speed;
    }
    EXPECT_NEAR(AStarPathController::BrakingSpeed(0.0f, 50.0f, 1.5f), 138.07f, 0.01f);
    EXPECT_FLOAT_EQ(AStarPathController::BrakingSpeed(72.0f, 0.0f, 1.5f), 72.0f);
}

TEST_F(PathControllerTest, FeedMapsPedalsSteeringAndDrag) {
    const Frame car = CarAt(0.0f, 0.0f);
    path.throttleInput = 0.7f;
    path.brakeInput = 0.2f;
    path.targetPositionVector = {10.0f, 0.0f, 10.0f};  // 45 degrees to the right
    path.dir = glm::normalize(path.targetPositionVector);
    path.targetAngle = 45.0f;
    AStarPathController::CarSignals signals;
    signals.steeringDragMult = 0.02f;
    signals.steeringDragMax = 1.5f;
    auto feed = path.ComputeFeed(car, signals, world, 0.02f);
    EXPECT_FLOAT_EQ(feed.gasInput, 0.7f);
    EXPECT_FLOAT_EQ(feed.brakeInput, 0.2f);
    EXPECT_FLOAT_EQ(feed.aiTargetSteerAngle, 45.0f);
    EXPECT_NEAR(feed.steeringDrag, 0.9f, 1e-5f);
    EXPECT_NEAR(feed.dragAcceleration.z, -0.9f, 1e-5f);

    signals.steeringDragMult = 50.0f;  // the battle's full-lead drag: capped
    signals.direction = -1;            // in reverse the pedals swap
    feed = path.ComputeFeed(car, signals, world, 0.02f);
    EXPECT_FLOAT_EQ(feed.steeringDrag, 1.5f);
    EXPECT_FLOAT_EQ(feed.gasInput, 0.2f);
    EXPECT_FLOAT_EQ(feed.brakeInput, 0.7f);

    signals.changingGear = true;
    feed = path.ComputeFeed(car, signals, world, 0.02f);
    EXPECT_FLOAT_EQ(feed.gasInput, 0.0f);
    EXPECT_FLOAT_EQ(feed.brakeInput, 0.0f);

    path.targetPositionVector = {-10.0f, 0.0f, 10.0f};
    path.dir = glm::normalize(path.targetPositionVector);
    feed = path.ComputeFeed(car, {}, world, 0.02f);
    EXPECT_FLOAT_EQ(feed.aiTargetSteerAngle, -45.0f);
    EXPECT_FLOAT_EQ(feed.steeringDrag, 0.0f);  // no balancing, no drag
}

TEST_F(PathControllerTest, TurnRateGrowsNearObstaclesProbingAlongBothFlanks) {
    path.targetPositionVector = {0.0f, 0.0f, 100.0f};
    path.dir = {0.0f, 0.0f, 1.0f};
    Frame still = CarAt(0.0f, 0.0f, 0.0f, 0.0f);
    auto feed = path.ComputeFeed(still, {}, world, 0.02f);
    EXPECT_FLOAT_EQ(feed.turnRateFactor, 0.1f);  // 10 / 100 m, clamped at 0.1
    world.rayOrigins.clear();
    world.AddCar(0.0f, 8.0f);  // 5.7 m ahead of the centre
    feed = path.ComputeFeed(still, {}, world, 0.02f);
    EXPECT_FLOAT_EQ(feed.turnRateFactor, 1.5f);  // 10 / 5.7, clamped at 1.5
    // Along the (zero) velocity and along the nose, from the centre and both rear corners
    // (the probe along the zero velocity direction hits nothing).
    const std::vector<Vector3> once{still.start, still.rearLeft, still.rearRight};
    std::vector<Vector3> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(world.rayOrigins, expected);
}

TEST(PathHeading, TorqueTurnsTowardTheTargetAndDampsSpin) {
    const Quaternion target = math::Euler(0.0f, 10.0f, 0.0f);
    const Quaternion body = math::Euler(0.0f, 0.0f, 0.0f);
    const Quaternion none{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 t =
        AStarPathController::HeadingTorque(target, body, Vector3(0.0f), Vector3(1.0f), none, 6.0f, 1.0f);
    EXPECT_NEAR(t.y, 324.0f * 10.0f * math::kDeg2Rad, 1e-2f);  // kp = (6 f)^2 / 4
    EXPECT_NEAR(t.x, 0.0f, 1e-4f);
    t = AStarPathController::HeadingTorque(body, body, {0.0f, 2.0f, 0.0f}, Vector3(1.0f), none, 6.0f, 1.0f);
    EXPECT_NEAR(t.y, -27.0f * 2.0f, 1e-3f);  // kd = 4.5 f zeta
    t = AStarPathController::HeadingTorque(target, body, Vector3(0.0f), {1500.0f, 2000.0f, 500.0f}, none,
                                           6.0f, 1.0f);
    EXPECT_NEAR(t.y, 2000.0f * 324.0f * 10.0f * math::kDeg2Rad,
                5.0f);  // scaled by the inertia about the axis
    // The shortest way round: 350 degrees of yaw is 10 degrees the other way.
    t = AStarPathController::HeadingTorque(math::Euler(0.0f, 350.0f, 0.0f), body, Vector3(0.0f),
                                           Vector3(1.0f), none, 6.0f, 1.0f);
    EXPECT_NEAR(t.y, -324.0f * 10.0f * math::kDeg2Rad, 1e-2f);

    const Quaternion turned = AStarPathController::RotateTowards(body, math::Euler(0.0f, 90.0f, 0.0f), 30.0f);
    EXPECT_NEAR(math::EulerAngles(turned).y, 30.0f, 1e-3f);
    EXPECT_GT(std::fabs(glm::dot(AStarPathController::RotateTowards(body, target, 30.0f), target)),
              0.999999f);
}


TEST_F(PathControllerTest, PlansEveryThirdStepAndEveryStepWithTrafficNear) {
    const Frame car = CarAt(0.0f, 10.0f);
    EXPECT_TRUE(path.PlansThisStep(car, world)) << "before the first plan";
    path.PlanStep(car, road.Pair(0), world);
    EXPECT_FALSE(path.PlansThisStep(car, world));
    path.FollowPlan(car, world);
    EXPECT_FALSE(path.PlansThisStep(car, world));
    path.FollowPlan(car, world);
    EXPECT_TRUE(path.PlansThisStep(car, world)) << "the third step after a plan";

    path.PlanStep(car, road.Pair(0), world);
    world.AddCar(kLaneWidth, 30.0f);  // its tail 17.7 m ahead: beyond the crowded radius
    EXPECT_FALSE(path.PlansThisStep(car, world));
    world.boxes.back().centre.z = 25.0f;  // 12.7 m
    EXPECT_TRUE(path.PlansThisStep(car, world));
    path.ignoreTraffic = true;
    EXPECT_FALSE(path.PlansThisStep(car, world)) << "traffic ignored";
}

/// A slow car ahead in the lane sends the target to a side lane; a car beside the tail
/// (or with its nose just behind it) on that side makes the car hold its line.
struct FlankCase {
    const char* name;
    bool onTargetSide;
    float behindRearCorner;  ///< m from the rear corner back to the other car's nose (negative: overlapping)
    bool holdsLine;
};

class PathFlankTest : public PathControllerTest, public ::testing::WithParamInterface<FlankCase> {};

TEST_P(PathFlankTest, ACarAlongsideTheTailKeepsTheHeadingOffItsSide) {
    const FlankCase& c = GetParam();
    const Frame car = CarAt(0.0f, 10.0f);
    world.AddCar(0.0f, 50.0f, 10.0f);
    path.PlanStep(car, road.Pair(0), world);
    const float targetSide = path.targetPositionVector.x > 0.0f ? 1.0f : -1.0f;
    ASSERT_GT(targetSide * path.dir.x, 0.01f) << "heads for the side lane with nothing alongside";

    const float side = c.onTargetSide ? targetSide : -targetSide;
    world.AddCar(side * 2.3f, car.rearRight.z - c.behindRearCorner - 2.3f, 20.0f);
    path.PlanStep(car, road.Pair(0), world);
    EXPECT_NEAR(std::fabs(path.targetPositionVector.x), kLaneWidth, 1e-4f) << "the target stays in the side lane";
    if (c.holdsLine) {
        EXPECT_NEAR(path.dir.x, 0.0f, 1e-5f);
    } else {
        EXPECT_GT(targetSide * path.dir.x, 0.01f);
    }
    path.FollowPlan(car, world);
    EXPECT_EQ(std::fabs(path.dir.x) < 1e-5f, c.holdsLine) << "between plans too";
}

INSTANTIATE_TEST_SUITE_P(
    Flanks, PathFlankTest,
    ::testing::Values(FlankCase{"BesideTheTailOnTheTargetSide", true, -2.0f, true},
                      FlankCase{"NoseJustBehindTheTail", true, 0.6f, true},
                      FlankCase{"WellBehind", true, 2.0f, false},
                      FlankCase{"OnTheOtherSide", false, -2.0f, false}),
    [](const ::testing::TestParamInfo<FlankCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sr
