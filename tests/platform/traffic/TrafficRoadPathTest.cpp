#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/traffic/TrafficRoadPath.h"

namespace sr {
namespace {

/// The nearest centre point as a plain scan finds it: the lowest index among the nearest.
int NearestOf(const TrafficRoadPath& path, const Vector3& position) {
    int best = 0;
    float bestD = std::numeric_limits<float>::max();
    for (int i = 0; i < path.pointCount(); ++i) {
        const Vector3 d = path.positions()[static_cast<std::size_t>(i)] - position;
        if (glm::dot(d, d) < bestD) {
            bestD = glm::dot(d, d);
            best = i;
        }
    }
    return best;
}

/// A closed ring through `points`, its forwards along the way to the next point.
TrafficRoadPath RingThrough(std::vector<Vector3> points) {
    std::vector<Vector3> forwards;
    float length = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3 step = points[(i + 1) % points.size()] - points[i];
        forwards.push_back(math::Normalized(step));
        length += glm::length(step);
    }
    return TrafficRoadPath(std::move(points), std::move(forwards), length);
}

void ExpectProjectionsFindTheNearestPoint(const TrafficRoadPath& path, const std::vector<Vector3>& queries) {
    for (const Vector3& q : queries) {
        int hint = -1;
        const int found = path.Project(q, hint).index;
        ASSERT_EQ(found, NearestOf(path, q)) << "at (" << q.x << ", " << q.y << ", " << q.z << ")";
        ASSERT_EQ(hint, found);
    }
}

// A figure of eight whose two halves cross at different heights, as a road on a bridge
// does: around the crossing the nearest point depends on the height as well.
TEST(TrafficRoadPathTest, ProjectingWithoutAHintFindsTheNearestPointAnywhere) {
    std::vector<Vector3> points;
    constexpr int kPoints = 1200;
    for (int i = 0; i < kPoints; ++i) {
        const float t = 2.0f * math::kPi * static_cast<float>(i) / kPoints;
        points.emplace_back(300.0f * std::sin(t), 8.0f * std::cos(t), 150.0f * std::sin(2.0f * t));
    }
    const TrafficRoadPath path = RingThrough(std::move(points));
    std::vector<Vector3> queries;
    for (float x = -420.0f; x <= 420.0f; x += 7.3f) {
        for (float z = -260.0f; z <= 260.0f; z += 9.1f) {
            for (float y : {-9.0f, 0.5f, 14.0f}) queries.emplace_back(x, y, z);
        }
    }
    for (const Vector3& p : path.positions()) queries.push_back(p + Vector3(0.3f, 0.0f, -0.2f));
    queries.emplace_back(5000.0f, 0.0f, -3000.0f);  // far off the road
    queries.emplace_back(-1.0e9f, 0.0f, 0.0f);
    queries.emplace_back(0.0f, 400.0f, 0.0f);  // high above the crossing
    ExpectProjectionsFindTheNearestPoint(path, queries);
}

// Points on whole metres and queries halfway between them: equally near points, where
// the lowest index must win.
TEST(TrafficRoadPathTest, EquallyNearPointsGoToTheLowestIndex) {
    std::vector<Vector3> points;
    for (int x = 0; x < 60; ++x) points.emplace_back(static_cast<float>(x), 0.0f, 0.0f);
    for (int z = 0; z < 40; ++z) points.emplace_back(60.0f, 0.0f, static_cast<float>(z));
    for (int x = 60; x > 0; --x) points.emplace_back(static_cast<float>(x), 0.0f, 40.0f);
    for (int z = 40; z > 0; --z) points.emplace_back(0.0f, 0.0f, static_cast<float>(z));
    const TrafficRoadPath path = RingThrough(std::move(points));
    std::vector<Vector3> queries;
    for (float x = -2.5f; x <= 62.5f; x += 0.5f) {
        for (float z : {-1.5f, 0.0f, 0.5f, 20.0f, 39.5f, 40.0f, 41.5f}) queries.emplace_back(x, 0.0f, z);
    }
    ExpectProjectionsFindTheNearestPoint(path, queries);
}

}  // namespace
}  // namespace sr
