#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Random.h"
#include "platform/traffic/ITrafficSpawnCheck.h"
#include "platform/traffic/RoadBuilder.h"
#include "platform/traffic/TrackLoader.h"
#include "platform/traffic/TrafficSimulation.h"

namespace sr {
namespace {

const BuiltRoad& Midday() {
    static const BuiltRoad road = [] {
        auto track = TrackLoader::LoadFile(TrackLoader::DefaultTracksFolder() / "midday_highway.json");
        return RoadBuilder::Build(*track);
    }();
    return road;
}

constexpr float kDt = 0.02f;

/// Bumper-to-bumper gap of the closest pair in any lane (the lane's length when no lane has two cars).
float SmallestGap(const TrafficSimulation& sim) {
    float smallest = 1e9f;
    for (int i = 0; i < static_cast<int>(sim.cars().size()); ++i) {
        if (sim.car(i).active && sim.car(i).onLane) smallest = std::min(smallest, sim.GapAhead(i));
    }
    return smallest;
}

/// Where a car's sudden jump landed, relative to the focus, must be out of sight.
bool OutOfSight(const TrafficSimulation& sim, const BuiltRoad& road, const TrafficSimulation::Car& car) {
    const float rel = road.roadPath.SignedDelta(sim.focusDistance(), car.pathDistance);
    const auto& s = sim.settings();
    return (rel >= s.aheadSpawnMin - 1.0f && rel <= s.aheadSpawnMax + 1.0f) ||
           (rel <= -s.behindSpawnMin + 1.0f && rel >= -s.behindSpawnMax - 1.0f);
}

TEST(TrafficSimulationTest, StartFillsTheWindowAndLeavesTheStartClear) {
    const BuiltRoad& road = Midday();
    TrafficSimulation sim(road.sceneData, road.roadPath);
    Random random(7);
    const float start = road.playerSpawn.pathDistance;
    sim.Start(start, start, 40, random);
    EXPECT_EQ(sim.activeCount(), 40);
    EXPECT_EQ(sim.placedCount(), 40);
    for (const auto& car : sim.cars()) {
        const float rel = road.roadPath.SignedDelta(start, car.pathDistance);
        EXPECT_GE(std::fabs(rel), sim.settings().startClearance);
        EXPECT_GE(rel, -sim.settings().behindSpawnMax - 1.0f);
        EXPECT_LE(rel, sim.settings().aheadSpawnMax + 1.0f);
        EXPECT_NEAR(car.speed, road.sceneData.lane(car.lane).speedKmh() / 3.6f, 0.1f * car.speed);
    }
    // Spawned with room to settle: at least a following distance apart in every lane.
    EXPECT_GT(SmallestGap(sim), sim.settings().standstillGap + 20.0f);
}

/// Five simulated minutes with the player driving at changing speeds, stopping in
/// a lane for a while: the count never changes, no car ever overlaps another or
/// the player, and every car that jumps lands out of sight.
TEST(TrafficSimulationTest, KeepsItsCountForFiveMinutesWithoutOverlaps) {
    const BuiltRoad& road = Midday();
    TrafficSimulation sim(road.sceneData, road.roadPath);
    Random random(11);
    float player = road.playerSpawn.pathDistance;
    const float playerLateral = road.sceneData.lane(1).lateralOffset();
    sim.Start(player, player, 30, random);
    std::vector<TrafficSimulation::Car> before = sim.cars();
    int jumps = 0;
    float smallestGap = 1e9f, smallestPlayerGap = 1e9f;
    const int steps = static_cast<int>(5.0f * 60.0f / kDt);
    for (int step = 0; step < steps; ++step) {
        const float t = step * kDt;
        // 0-60 s at 160 km/h, 60-90 s stopped in lane 1, 90-200 s at 250 km/h, then 60 km/h.
        const float speed = t < 60.0f ? 160.0f / 3.6f : t < 90.0f ? 0.0f : t < 200.0f ? 250.0f / 3.6f : 60.0f / 3.6f;
        player = road.roadPath.Wrap(player + speed * kDt);
        sim.SetFocus(player);
        sim.ClearObstacles();
        sim.AddObstacle({player, playerLateral, speed, 2.3f, 1.0f});
        sim.Step(kDt, random);

        ASSERT_EQ(sim.activeCount(), 30) << "t=" << t;
        ASSERT_EQ(sim.placedCount(), 30) << "t=" << t;
        smallestGap = std::min(smallestGap, SmallestGap(sim));
        for (std::size_t i = 0; i < sim.cars().size(); ++i) {
            const auto& car = sim.cars()[i];
            if (car.placements != before[i].placements) {
                ++jumps;
                EXPECT_TRUE(OutOfSight(sim, road, car)) << "t=" << t;
            } else {
                EXPECT_LT(glm::length(car.position - before[i].position), 1.0f);  // no lane is 180 km/h fast
            }
            // Traffic must stop behind the stopped or slow player; the first seconds
            // after a sudden stop are left out (nothing could stop in time then).
            const bool trafficComesFromBehind = (t > 63.0f && t < 90.0f) || t > 205.0f;
            if (trafficComesFromBehind && std::fabs(road.sceneData.lane(car.lane).lateralOffset() - playerLateral) < 1.0f) {
                const float ahead = road.roadPath.SignedDelta(car.pathDistance, player);
                if (ahead > 0.0f && ahead < 100.0f) smallestPlayerGap = std::min(smallestPlayerGap, ahead - 4.6f);
            }
        }
        before = sim.cars();
    }
    EXPECT_GE(smallestGap, sim.settings().minGap - 1e-3f);
    EXPECT_GT(smallestPlayerGap, 0.0f);  // the queue behind the stopped player never drove into it
    EXPECT_GT(jumps, 100);               // the player's pace kept the recycling busy
}

TEST(TrafficSimulationTest, SameSeedSameTraffic) {
    const BuiltRoad& road = Midday();
    auto run = [&](std::uint64_t seed) {
        TrafficSimulation sim(road.sceneData, road.roadPath);
        Random random(seed);
        float player = 500.0f;
        sim.Start(player, player, 20, random);
        for (int step = 0; step < 3000; ++step) {
            player = road.roadPath.Wrap(player + 50.0f * kDt);
            sim.SetFocus(player);
            sim.Step(kDt, random);
        }
        return sim.cars();
    };
    const auto a = run(3), b = run(3), c = run(4);
    ASSERT_EQ(a.size(), b.size());
    bool differs = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].speed, b[i].speed);
        differs |= a[i].position != c[i].position;
    }
    EXPECT_TRUE(differs);
}

TEST(TrafficSimulationTest, ChangingTheCountRemovesFarthestAndAddsOutOfSight) {
    const BuiltRoad& road = Midday();
    TrafficSimulation sim(road.sceneData, road.roadPath);
    Random random(5);
    const float player = 2000.0f;
    sim.Start(player, player, 20, random);
    float nearestRemovedLimit = 0.0f;
    std::vector<float> distances;
    for (const auto& car : sim.cars()) distances.push_back(std::fabs(road.roadPath.SignedDelta(player, car.pathDistance)));
    std::sort(distances.begin(), distances.end());
    nearestRemovedLimit = distances[9];  // the ten nearest stay
    sim.SetTargetCount(10, random);
    EXPECT_EQ(sim.activeCount(), 10);
    for (const auto& car : sim.cars()) {
        if (car.active) {
            EXPECT_LE(std::fabs(road.roadPath.SignedDelta(player, car.pathDistance)), nearestRemovedLimit);
        }
    }
    sim.SetTargetCount(25, random);
    EXPECT_EQ(sim.activeCount(), 25);
    for (int step = 0; step < 50 && sim.placedCount() < 25; ++step) sim.Step(kDt, random);
    EXPECT_EQ(sim.placedCount(), 25);
    int outOfSight = 0;
    for (const auto& car : sim.cars()) outOfSight += OutOfSight(sim, road, car) ? 1 : 0;
    EXPECT_GE(outOfSight, 15);  // the new fifteen at least
}

/// Refuses every place on lane 0's side of the road.
class LeftLaneBlocked : public ITrafficSpawnCheck {
public:
    explicit LeftLaneBlocked(const BuiltRoad& road) : road_(road) {}
    bool IsPlaceFree(const Vector3& position, const Quaternion&) override {
        ++calls;
        int hint = -1;
        return road_.roadPath.Project(position, hint).lateral > road_.sceneData.lane(0).lateralOffset() + 1.0f;
    }
    int calls = 0;

private:
    const BuiltRoad& road_;
};

TEST(TrafficSimulationTest, ScenesSpawnCheckCanRefuseAPlace) {
    const BuiltRoad& road = Midday();
    TrafficSimulation sim(road.sceneData, road.roadPath);
    LeftLaneBlocked check(road);
    sim.SetSpawnCheck(&check);
    Random random(9);
    sim.Start(100.0f, 100.0f, 25, random);
    EXPECT_GT(check.calls, 0);
    EXPECT_EQ(sim.placedCount(), 25);
    for (const auto& car : sim.cars()) EXPECT_NE(car.lane, 0);
}

TEST(TrafficSimulationTest, KnockedCarLeavesTheLaneUntilRecycled) {
    const BuiltRoad& road = Midday();
    TrafficSimulation sim(road.sceneData, road.roadPath);
    Random random(2);
    sim.Start(100.0f, 100.0f, 10, random);
    const Vector3 where = sim.car(3).position;
    sim.Knock(3);
    for (int step = 0; step < 10; ++step) sim.Step(kDt, random);
    EXPECT_TRUE(sim.car(3).knocked);
    EXPECT_EQ(sim.car(3).position, where);  // the simulation no longer moves it
    EXPECT_EQ(sim.activeCount(), 10);       // still counted while knocked
    ASSERT_TRUE(sim.Recycle(3, random));
    EXPECT_FALSE(sim.car(3).knocked);
    EXPECT_TRUE(OutOfSight(sim, road, sim.car(3)));
}

}  // namespace
}  // namespace sr
