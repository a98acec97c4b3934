/*
 * Checks ring layouts, built roads and their lanes, meshes, spawn points and heights. Exact
 * numbers come from hand-made rings whose lengths and curvature can be worked out on paper, while
 * general rules are checked on every track in the default folder. Those tracks are loaded and
 * built once and then shared by the tests. Most position checks project a point back onto the road
 * path and compare its distance along and its lateral offset from the middle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/traffic/RingLayout.h"
#include "platform/traffic/RoadBuilder.h"
#include "platform/traffic/TrackLoader.h"

namespace sr {
namespace {

/// A square ring of side `side` with every corner rounded by `radius`, flat.
TrackDefinition SquareTrack(float side, float radius, int lanes = 3) {
    TrackDefinition t;
    t.TrackName = "Square";
    t.road.laneCount = lanes;
    t.laneSpeedsKmh.assign(static_cast<std::size_t>(lanes), 90.0f);
    // Each side keeps side - 2 * radius of straight, so the side must be longer than two radii.
    // The order of the corners makes the ring turn right.
    t.corners = {{0, 0, radius}, {0, side, radius}, {side, side, radius}, {side, 0, radius}};
    t.playerSpawn = {100.0f, 1};
    t.botSpawn = {100.0f, 0};
    return t;
}

// The static local is filled by the first test that asks and lives until the program ends, so
// references into it stay valid from test to test.
const std::vector<BuiltRoad>& ShippedRoads() {
    static const std::vector<BuiltRoad> roads = [] {
        std::vector<BuiltRoad> built;
        for (const auto& t : TrackLoader::LoadFolder(TrackLoader::DefaultTracksFolder())) built.push_back(RoadBuilder::Build(t));
        return built;
    }();
    return roads;
}

TEST(RoadBuilderTest, RoundedSquareHasTheExactRingLength) {
    const RingLayout layout(SquareTrack(2000.0f, 300.0f).corners);
    // Four straights of 1400 m and four quarter arcs that make one full circle of 1885 m: about
    // 7485 m.
    EXPECT_NEAR(layout.length(), 4.0f * (2000.0f - 600.0f) + 2.0f * math::kPi * 300.0f, 0.05f);
    // Distance 0 is the middle of the straight into corner 0, heading that way (-X).
    const auto start = layout.Evaluate(0.0f);
    EXPECT_NEAR(start.position.x, 1000.0f, 0.01f);
    EXPECT_NEAR(start.position.y, 0.0f, 0.01f);
    EXPECT_NEAR(std::sin(start.heading), -1.0f, 1e-5f);
    // A quarter of the ring on, the car is in the middle of the next straight (+Z).
    const auto quarter = layout.Evaluate(0.25f * layout.length());
    EXPECT_NEAR(quarter.position.x, 0.0f, 0.01f);
    EXPECT_NEAR(quarter.position.y, 1000.0f, 0.01f);
    EXPECT_NEAR(quarter.curvature, 0.0f, 1e-6f);
    // Half a straight is 700 m and half of the quarter arc another 235.6 m, so this point is the
    // middle of the first corner.
    const auto inCorner = layout.Evaluate(700.0f + 0.5f * 0.5f * math::kPi * 300.0f);
    EXPECT_NEAR(inCorner.curvature, 1.0f / 300.0f, 1e-6f);  // turning right around the square
}

TEST(RoadBuilderTest, ShippedTracksAreClosedGentleRingsOfHighwayLength) {
    // Without this an empty track folder would leave the loop below with nothing to check, and the
    // test would pass.
    ASSERT_GE(ShippedRoads().size(), 3u);
    for (const BuiltRoad& road : ShippedRoads()) {
        SCOPED_TRACE(road.definition.TrackName);
        const TrafficRoadPath& path = road.roadPath;
        EXPECT_GE(path.length(), 8000.0f);
        EXPECT_LE(path.length(), 20000.0f);
        float maxStep = 0.0f, minStep = 1e9f, maxTurn = 0.0f, maxGrade = 0.0f, low = 1e9f, high = -1e9f;
        for (int i = 0; i < path.pointCount(); ++i) {
            const int j = (i + 1) % path.pointCount();  // includes the seam from the last point to the first
            const Vector3 step = path.positions()[j] - path.positions()[i];
            const float flat = std::hypot(step.x, step.z);
            maxStep = std::max(maxStep, flat);
            minStep = std::min(minStep, flat);
            maxTurn = std::max(maxTurn, math::Angle(path.forwards()[i], path.forwards()[j]));
            maxGrade = std::max(maxGrade, std::fabs(step.y) / flat);
            low = std::min(low, path.positions()[i].y);
            high = std::max(high, path.positions()[i].y);
        }
        EXPECT_LT(maxStep - minStep, 0.01f);  // even spacing, also across the seam
        // Gentle: no tighter than a 400 m radius over one step, grades within 4 %, but not flat.
        EXPECT_LT(maxTurn, path.spacing() / 400.0f * math::kRad2Deg);
        EXPECT_LT(maxGrade, 0.04f);
        EXPECT_GT(high - low, 5.0f);
        // The ring never comes back near itself, so a block's waypoints all belong to one stretch of road.
        EXPECT_GE(RoadBuilder::ClosestApproach(path, 1500.0f, 1000.0f), 1000.0f);
    }
}

TEST(RoadBuilderTest, ClosestApproachFindsARingThatDoublesBack) {
    TrackDefinition narrow = SquareTrack(2000.0f, 120.0f);
    // The long legs run side by side at x = 0 and x = 300, which is the 300 m expected below. Two
    // radii of 120 m still fit into the short ends and leave 60 m of straight there.
    narrow.corners = {{0, 0, 120}, {0, 3000, 120}, {300, 3000, 120}, {300, 0, 120}};
    const BuiltRoad road = RoadBuilder::Build(narrow);
    EXPECT_NEAR(RoadBuilder::ClosestApproach(road.roadPath, 1000.0f, 1000.0f), 300.0f, 1.0f);
}

TEST(RoadBuilderTest, LaneWaypointsAreEvenlySpacedInDrivingOrderAtTheirLane) {
    for (const BuiltRoad& road : ShippedRoads()) {
        SCOPED_TRACE(road.definition.TrackName);
        const float spacing = road.definition.waypointSpacing;
        ASSERT_EQ(road.sceneData.laneCount(), road.definition.road.laneCount);
        for (const TrafficLane& lane : road.sceneData.lanes()) {
            SCOPED_TRACE(lane.index());
            EXPECT_FLOAT_EQ(lane.speedKmh(), road.definition.laneSpeedsKmh[lane.index()]);
            EXPECT_FLOAT_EQ(lane.lateralOffset(), RoadBuilder::LaneOffset(road.definition.road, lane.index()));
            const auto& w = lane.waypoints();
            // One hint serves the whole lane, starting at -1 and passed along with each waypoint
            // in driving order.
            int hint = -1;
            float worstSpacing = 0.0f, worstLateral = 0.0f;
            for (std::size_t k = 0; k < w.size(); ++k) {
                // The last waypoint is followed by the first, so the gap at the seam has to keep
                // the spacing too.
                const TrafficWaypoint& next = w[(k + 1) % w.size()];
                const Vector3 step = next.position - w[k].position;
                worstSpacing = std::max(worstSpacing, std::fabs(glm::length(step) - spacing));
                EXPECT_GT(glm::dot(step, w[k].forward), 0.0f);  // the next waypoint lies ahead
                EXPECT_EQ(w[k].laneIndex, lane.index());
                const auto p = road.roadPath.Project(w[k].position, hint);
                worstLateral = std::max(worstLateral, std::fabs(p.lateral - lane.lateralOffset()));
                // SignedDelta compares the distances around the ring. A plain difference would be
                // almost a whole lap for two points just either side of the seam.
                EXPECT_LT(std::fabs(road.roadPath.SignedDelta(p.distance, w[k].pathDistance)), 0.05f);
            }
            EXPECT_LT(worstSpacing, 0.02f * spacing);
            EXPECT_LT(worstLateral, 0.05f);
            // The lanes on the inside of the ring (it turns right overall) are the shorter ones.
            if (lane.index() > 0) {
                // Lane numbers rise towards the inside. Over one full turn a lane loses 2 * pi
                // times its shift to the right, so lanes 3.5 m apart would differ by about 22 m.
                EXPECT_LT(lane.length(), road.sceneData.lane(lane.index() - 1).length());
            }
        }
    }
}

TEST(RoadBuilderTest, LaneDistanceAndPathDistanceAreInverse) {
    const BuiltRoad& road = ShippedRoads().front();
    const TrafficLane& lane = road.sceneData.lane(0);
    // The last value lies half a metre before the seam, where an answer that wraps to just past 0
    // still counts as close.
    for (float pathDistance : {0.0f, 1.0f, 777.7f, 6000.0f, road.roadPath.length() - 0.5f}) {
        SCOPED_TRACE(pathDistance);
        const float laneDistance = lane.LaneDistanceAt(pathDistance);
        EXPECT_LT(std::fabs(road.roadPath.SignedDelta(pathDistance, lane.PathDistanceAt(laneDistance))), 0.01f);
    }
}

TEST(RoadBuilderTest, MeshesFaceOutwardAndSpanTheCrossSection) {
    const BuiltRoad road = RoadBuilder::Build(SquareTrack(2000.0f, 300.0f));
    const auto& profile = road.definition.road;
    const float lanes = 0.5f * profile.laneCount * profile.laneWidth;
    const float outer = lanes + profile.shoulderWidth + profile.barrierThickness;
    // Hands each triangle's centre and unit normal to the check. The order of the three indices
    // decides which way the normal points, so a triangle wound the wrong way fails, and at()
    // throws on an index past the vertices. The ASSERT leaves only this lambda, not the whole
    // test.
    auto normals = [](const RoadMesh& m, auto check) {
        ASSERT_GT(m.triangleCount(), 0u);
        for (std::size_t t = 0; t < m.triangleCount(); ++t) {
            const Vector3& a = m.vertices.at(m.indices[3 * t]);
            const Vector3& b = m.vertices.at(m.indices[3 * t + 1]);
            const Vector3& c = m.vertices.at(m.indices[3 * t + 2]);
            check((a + b + c) / 3.0f, math::Normalized(glm::cross(b - a, c - a)));
        }
    };
    int hint = -1;
    normals(road.surface, [&](const Vector3&, const Vector3& n) { EXPECT_GT(n.y, 0.99f); });
    normals(road.shoulders, [&](const Vector3& centre, const Vector3& n) {
        EXPECT_GT(n.y, 0.99f);
        const float lateral = std::fabs(road.roadPath.Project(centre, hint).lateral);
        EXPECT_GT(lateral, lanes - 0.01f);
        EXPECT_LT(lateral, lanes + profile.shoulderWidth + 0.01f);
    });
    int inwardFaces = 0;
    normals(road.barriers, [&](const Vector3& centre, const Vector3& n) {
        const auto p = road.roadPath.Project(centre, hint);
        EXPECT_LT(std::fabs(p.lateral), outer + 0.05f);
        Vector3 c, f, right;
        // The direction to the right is taken at the face's own place on the ring, since it turns
        // with the road.
        road.roadPath.Sample(p.distance, c, f, right);
        const float sideways = glm::dot(n, right);
        // Vertical faces look towards the road (inner) or away from it (outer); tops look up.
        if (std::fabs(sideways) > 0.99f) {
            // Inner faces stand one barrier thickness inside the outer ones, so the line between
            // them is drawn halfway: with a thickness of 0.4 m, at outer - 0.2 m.
            const bool innerFace = std::fabs(p.lateral) < outer - 0.5f * profile.barrierThickness;
            // Lateral offset is positive on the right. A normal pointing left there, or right on
            // the left side, gives a negative product, so one test serves both barriers.
            const bool looksToCentre = sideways * p.lateral < 0.0f;
            EXPECT_EQ(innerFace, looksToCentre);
            inwardFaces += innerFace ? 1 : 0;
        } else {
            EXPECT_GT(n.y, 0.99f);
        }
    });
    // Makes sure inner faces were met at all; a mesh of tops alone would pass the checks above.
    EXPECT_GT(inwardFaces, 0);
}

TEST(RoadBuilderTest, SpawnPointsStandOnTheirLanesFacingAlongTheRoad) {
    for (const BuiltRoad& road : ShippedRoads()) {
        SCOPED_TRACE(road.definition.TrackName);
        for (const auto* spawn : {&road.playerSpawn, &road.botSpawn}) {
            // Each spawn point starts with a fresh hint, as the two may stand far apart on the
            // ring.
            int hint = -1;
            const auto p = road.roadPath.Project(spawn->position, hint);
            EXPECT_NEAR(p.lateral, road.sceneData.lane(spawn->lane).lateralOffset(), 0.05f);
            EXPECT_NEAR(p.height, 0.0f, 0.05f);
            EXPECT_NEAR(p.distance, spawn->pathDistance, 0.5f);
            Vector3 c, forward, r;
            road.roadPath.Sample(p.distance, c, forward, r);
            // A dot product above 0.999 allows about 2.5 degrees between the car's heading and the
            // road.
            EXPECT_GT(glm::dot(spawn->rotation * math::kForward, forward), 0.999f);
        }
        EXPECT_NE(road.playerSpawn.lane, road.botSpawn.lane);
    }
}

TEST(RoadBuilderTest, ElevationEasesBetweenKeysAroundTheRing) {
    const std::vector<TrackDefinition::ElevationKey> keys = {{0.0f, 0.0f}, {0.5f, 10.0f}, {0.75f, 4.0f}};
    // Each place is a key or the midpoint between two keys, where the height is the mean of both:
    // 0.625 lies between 10 and 4 and gives 7. Past the last key the road eases back to the first,
    // so 0.875 gives 2, and -0.125 is the same place one lap earlier. Midpoints don't tell the
    // shape of the easing, as a straight line gives the same values.
    const struct { float at, height; } cases[] = {
        {0.0f, 0.0f}, {0.25f, 5.0f}, {0.5f, 10.0f}, {0.625f, 7.0f}, {0.75f, 4.0f}, {0.875f, 2.0f}, {1.0f, 0.0f}, {-0.125f, 2.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(RoadBuilder::HeightAt(keys, c.at), c.height, 1e-4f) << c.at;
    // Without keys the road lies at 0, and a single key sets the height of the whole ring.
    EXPECT_EQ(RoadBuilder::HeightAt({}, 0.3f), 0.0f);
    EXPECT_EQ(RoadBuilder::HeightAt({{0.4f, 7.0f}}, 0.9f), 7.0f);
}

}  // namespace
}  // namespace sr
