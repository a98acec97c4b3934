#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ai/SceneNavigationPointsController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/core/MathUtil.h"
#include "platform/traffic/RoadBuilder.h"
#include "platform/traffic/TrackLoader.h"

namespace sr {
namespace {

class SceneNavigationPointsControllerTest : public ::testing::Test {
protected:
    SceneNavigationPointsController& NewController() {
        return engine.scenes()
            .activeScene()
            .CreateGameObject("nav")
            .AddComponent<SceneNavigationPointsController>();
    }
    Engine engine;
};

/// Four block starts on a 300 m square, driven 0 -> 1 -> 2 -> 3 -> 0.
void SquareStarts(SceneNavigationPointsController& nav) {
    nav.allPathBlockStarts = {{0, 0, 0}, {0, 0, 300}, {300, 0, 300}, {300, 0, 0}};
}

/// Eight block starts 150 m apart on a circle: each block turns 45 degrees from the last.
void OctagonStarts(SceneNavigationPointsController& nav) {
    const float radius = 75.0f / std::sin(math::kPi / 8.0f);
    nav.allPathBlockStarts.clear();
    for (int k = 0; k < 8; ++k) {
        const float a = k * math::kPi / 4.0f;
        nav.allPathBlockStarts.push_back({radius * std::sin(a), 0.0f, radius * std::cos(a)});
    }
}

TEST_F(SceneNavigationPointsControllerTest, BlockOfAPosition) {
    auto& nav = NewController();
    OctagonStarts(nav);
    const auto& s = nav.allPathBlockStarts;
    auto along = [&](int from, float fraction) { return s[from] + (s[(from + 1) % 8] - s[from]) * fraction; };
    const struct {
        const char* name;
        Vector3 position;
        int block;
    } cases[] = {
        {"exactly at a start", s[2], 2},
        {"a little before a start", along(1, 0.996f), 1},
        {"a little past a start", along(2, 0.004f), 2},
        {"a little before block 0 is the last block", along(7, 0.996f), 7},
        {"exactly at block 0", s[0], 0},
        {"late in the last block, nearest to block 0", along(7, 0.6f), 7},
        {"early in the last block", along(7, 0.4f), 7},
        {"raised above a start", s[3] + Vector3(0, 5, 0), 3},
    };
    for (const auto& c : cases) EXPECT_EQ(nav.FindCurrentPointBlockIndex(c.position), c.block) << c.name;
}

TEST_F(SceneNavigationPointsControllerTest, EqualDistancesGoToTheLowerIndexAndCoincidingStartsKeepTheBlock) {
    auto& nav = NewController();
    SquareStarts(nav);
    // Equally far from starts 0 and 1; start 0 wins and the point lies ahead of it.
    EXPECT_EQ(nav.FindCurrentPointBlockIndex({0, 0, 150}), 0);
    nav.allPathBlockStarts = {{0, 0, 0}, {0, 0, 0}};  // a zero road direction never moves the block back
    EXPECT_EQ(nav.FindCurrentPointBlockIndex({0, 0, -10}), 0);
    nav.allPathBlockStarts.clear();
    EXPECT_EQ(nav.FindCurrentPointBlockIndex({0, 0, 0}), -1);
}

TEST_F(SceneNavigationPointsControllerTest, RoadDirectionOfABlock) {
    auto& nav = NewController();
    SquareStarts(nav);
    const struct {
        int block;
        Vector3 direction;
    } cases[] = {
        {0, {0, 0, 1}}, {1, {1, 0, 0}}, {2, {0, 0, -1}}, {3, {-1, 0, 0}}};  // the last points back to block 0
    for (const auto& c : cases) {
        Vector3 d(7.0f);
        nav.DrawCurrentRoadDirection(c.block, d);
        EXPECT_NEAR(glm::length(d - c.direction), 0.0f, 1e-6f) << c.block;
    }
    LogCapture log;
    Vector3 d(7.0f);
    nav.DrawCurrentRoadDirection(4, d);
    EXPECT_EQ(d, Vector3(0.0f));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "DrawCurrentRoadDirection: block 4 is out of range (4 blocks)"));
    nav.allPathBlockStarts = {{1, 2, 3}, {1, 2, 3.000001f}};
    nav.DrawCurrentRoadDirection(0, d);
    EXPECT_EQ(d, Vector3(0.0f));  // 0.00001 m or less counts as no direction
}

TEST_F(SceneNavigationPointsControllerTest, BlockStartsFollowThePathAtBlockSize) {
    auto& nav = NewController();
    for (int i = 0; i < 100; ++i) nav.allPathPositions.push_back({0.0f, 2.0f, i * 4.0f});  // 4 m apart
    nav.blockSize = 30.0f;
    nav.InitializePathBlockStarts();
    // Starts at 0, 32, 64, 96, ... (the first point at least 30 m from the last start), raised 1.3 m.
    ASSERT_EQ(nav.blockCount(), 13);
    for (int b = 0; b < nav.blockCount(); ++b) {
        EXPECT_FLOAT_EQ(nav.allPathBlockStarts[b].z, b * 32.0f);
        EXPECT_FLOAT_EQ(nav.allPathBlockStarts[b].y, 3.3f);
    }
}

/// Small scene data: one straight lane of waypoints along +Z, spaced `spacing` m.
TrafficSceneData StraightLane(float length, float spacing) {
    std::vector<TrafficWaypoint> w;
    for (float z = 0.0f; z < length; z += spacing) w.push_back({{0.0f, 0.0f, z}, {0, 0, 1}, z, 0, 80.0f});
    std::vector<TrafficLane> lanes;
    lanes.emplace_back(0, 0.0f, 80.0f, std::move(w), length, length);
    return TrafficSceneData(std::move(lanes), 3.5f);
}

TEST_F(SceneNavigationPointsControllerTest, BlockWaypointsAreTheNearestCandidatesAheadRaised) {
    auto& nav = NewController();
    const TrafficSceneData data = StraightLane(400.0f, 1.0f);
    nav.trafficSceneData = &data;
    nav.allPathBlockStarts = {{0, 1.3f, 0}, {0, 1.3f, 150}, {0, 1.3f, 300}};
    nav.blockPointCount = 100;
    EXPECT_EQ(nav.InitializePointBlocks(), 0);
    ASSERT_EQ(nav.allWaypointsPositions.size(), 3u);
    // Block 1: waypoints at z 151, 152, ... (z = 150 itself is not ahead), nearest first, raised.
    const auto& block = nav.allWaypointsPositions[1];
    ASSERT_EQ(block.size(), 100u);
    for (std::size_t k = 0; k < block.size(); ++k) {
        EXPECT_FLOAT_EQ(block[k].z, 151.0f + k);
        EXPECT_FLOAT_EQ(block[k].y, 1.3f);
    }
}

TEST_F(SceneNavigationPointsControllerTest, ShortBlockIsReportedAndPaddedWithItsFarthestCandidate) {
    auto& nav = NewController();
    // Waypoints every 10 m along z = 0 .. 390, with none between 160 and 260.
    TrafficSceneData full = StraightLane(400.0f, 10.0f);
    std::vector<TrafficWaypoint> gappy;
    for (const auto& w : full.lane(0).waypoints()) {
        if (w.position.z < 160.0f || w.position.z > 260.0f) gappy.push_back(w);
    }
    std::vector<TrafficLane> lanes;
    lanes.emplace_back(0, 0.0f, 80.0f, std::move(gappy), 400.0f, 400.0f);
    const TrafficSceneData data(std::move(lanes), 3.5f);
    nav.trafficSceneData = &data;
    nav.allPathBlockStarts = {{0, 1.3f, 0}, {0, 1.3f, 150}, {0, 1.3f, 300}};
    nav.blockPointCount = 12;
    LogCapture log;
    // Block 0 has 15 candidates (10 .. 150); block 1 only 270 .. 320; block 2 looks back towards
    // block 0 and finds 130 .. 150 and 270 .. 290.
    EXPECT_EQ(nav.InitializePointBlocks(), 2);
    EXPECT_TRUE(
        log.HasExact(LogLevel::Error,
                     "SceneNavigationPointsController.InitializePointBlocks: block 1 has 6 of 12 waypoints; "
                     "padded with its farthest one"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "block 2 has 6 of 12 waypoints"));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "block 0 "));
    ASSERT_EQ(nav.allWaypointsPositions.size(), 3u);
    const auto& shortBlock = nav.allWaypointsPositions[1];
    ASSERT_EQ(shortBlock.size(), 12u);
    EXPECT_EQ(shortBlock[0], Vector3(0, 1.3f, 270));
    for (std::size_t k = 5; k < 12; ++k) EXPECT_EQ(shortBlock[k], Vector3(0, 1.3f, 320));
    EXPECT_EQ(nav.allWaypointsPositions[0].size(), 12u);

    // No waypoints at all: each block is filled with the start of the next one.
    const TrafficSceneData empty({}, 3.5f);
    nav.trafficSceneData = &empty;
    nav.allPathBlockStarts = {{0, 1.3f, 0}, {0, 1.3f, 150}};
    EXPECT_EQ(nav.InitializePointBlocks(), 2);
    EXPECT_EQ(nav.allWaypointsPositions[0], std::vector<Vector3>(12, Vector3(0, 1.3f, 150)));
    EXPECT_EQ(nav.allWaypointsPositions[1], std::vector<Vector3>(12, Vector3(0, 1.3f, 0)));
}

TEST_F(SceneNavigationPointsControllerTest, ThePointCountIsRaisedToWhatTheSparsestBlockHolds) {
    auto& nav = NewController();
    nav.allPathBlockStarts = {{0, 1.3f, 0}, {0, 1.3f, 150}, {0, 1.3f, 300}};
    // Waypoints every metre to z = 399: each block gathers the 174 within reach ahead of its start
    // (the last one looks back towards block 0), so each keeps all of them, far past the next start.
    const TrafficSceneData full = StraightLane(400.0f, 1.0f);
    nav.trafficSceneData = &full;
    nav.blockPointCount = 10;
    EXPECT_EQ(nav.FitBlockPointCount(), 174);
    EXPECT_EQ(nav.InitializePointBlocks(), 0);
    EXPECT_EQ(nav.allWaypointsPositions[0].back().z, 174.0f);
    EXPECT_EQ(nav.allWaypointsPositions[1].back().z, 324.0f);
    // The lane ending at z = 249: block 1 gathers only z 151 .. 249, and that sets the count.
    const TrafficSceneData shorter = StraightLane(250.0f, 1.0f);
    nav.trafficSceneData = &shorter;
    nav.blockPointCount = 10;
    EXPECT_EQ(nav.FitBlockPointCount(), 99);
    EXPECT_EQ(nav.InitializePointBlocks(), 0);
    EXPECT_EQ(nav.allWaypointsPositions[1].back().z, 249.0f);
    EXPECT_EQ(nav.allWaypointsPositions[0].back().z, 99.0f);
    // A count above what every block can hold is left as it is (such blocks are padded).
    nav.blockPointCount = 500;
    EXPECT_EQ(nav.FitBlockPointCount(), 500);
}

/// Brute force over every waypoint, as the block rule reads.
std::vector<Vector3> ReferenceBlock(const SceneNavigationPointsController& nav, const TrafficSceneData& data,
                                    int b) {
    const Vector3 s = nav.allPathBlockStarts[b];
    const Vector3 n = nav.allPathBlockStarts[(b + 1) % nav.blockCount()];
    std::vector<std::pair<float, Vector3>> found;
    for (const auto& lane : data.lanes()) {
        for (const auto& w : lane.waypoints()) {
            if (glm::dot(n - s, w.position - s) > 0.0f &&
                glm::length(w.position - s) < nav.blockSize + nav.blockOverlap) {
                const Vector3 raised = w.position + Vector3(0, nav.heightOffset, 0);
                found.emplace_back(glm::dot(raised - s, raised - s), raised);
            }
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& c) { return a.first < c.first; });
    std::vector<Vector3> block;
    for (std::size_t k = 0; k < found.size() && k < static_cast<std::size_t>(nav.blockPointCount); ++k) {
        block.push_back(found[k].second);
    }
    return block;
}

TEST_F(SceneNavigationPointsControllerTest, ShippedTracksAuthorFullBlocksMatchingTheBruteForceRule) {
    for (const auto& track : TrackLoader::LoadFolder(TrackLoader::DefaultTracksFolder())) {
        SCOPED_TRACE(track.TrackName);
        const BuiltRoad road = RoadBuilder::Build(track);
        auto& nav = NewController();
        nav.trafficRoadPath = &road.roadPath;
        nav.trafficSceneData = &road.sceneData;
        LogCapture log;
        EXPECT_TRUE(nav.AuthorFromTraffic());
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        ASSERT_EQ(nav.allPathPositions.size(), road.roadPath.positions().size());
        EXPECT_NEAR(nav.blockCount(), road.roadPath.length() / nav.blockSize, 1.5);
        ASSERT_EQ(nav.allWaypointsPositions.size(), static_cast<std::size_t>(nav.blockCount()));
        for (int b : {0, 1, nav.blockCount() / 2, nav.blockCount() - 1}) {
            EXPECT_EQ(nav.allWaypointsPositions[b], ReferenceBlock(nav, road.sceneData, b)) << "block " << b;
        }
        // Every block's waypoints reach past the next block's start: no stretch without targets.
        for (int b = 0; b < nav.blockCount(); ++b) {
            const Vector3& s = nav.allPathBlockStarts[b];
            const Vector3& n = nav.allPathBlockStarts[(b + 1) % nav.blockCount()];
            ASSERT_GT(glm::length(nav.allWaypointsPositions[b].back() - s), glm::length(n - s) + 10.0f)
                << "block " << b;
        }
        // Along the ring every lane point falls in the block of the start just behind it.
        const TrafficLane& lane = road.sceneData.lane(0);
        for (std::size_t k = 0; k < lane.waypoints().size(); k += 97) {
            const int block = nav.FindCurrentPointBlockIndex(lane.waypoints()[k].position);
            ASSERT_GE(block, 0);
            Vector3 d;
            nav.DrawCurrentRoadDirection(block, d);
            EXPECT_GT(glm::dot(d, lane.waypoints()[k].forward), 0.9f);
            EXPECT_GE(glm::dot(lane.waypoints()[k].position - nav.allPathBlockStarts[block], d), -2.0f);
        }
    }
}

}  // namespace
}  // namespace sr
