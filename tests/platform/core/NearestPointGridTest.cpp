#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/NearestPointGrid.h"

namespace sr {
namespace {

/// A figure of eight whose two halves cross at different heights, as a road on a
/// bridge does: around the crossing the nearest point depends on the height as well.
std::vector<Vector3> FigureOfEight() {
    std::vector<Vector3> points;
    constexpr int kPoints = 1200;
    for (int i = 0; i < kPoints; ++i) {
        const float t = 2.0f * math::kPi * static_cast<float>(i) / kPoints;
        points.emplace_back(300.0f * std::sin(t), 8.0f * std::cos(t), 150.0f * std::sin(2.0f * t));
    }
    return points;
}

/// A rectangle of points on whole metres, walked round: queries halfway between two
/// points find them equally near, and the lowest index must win.
std::vector<Vector3> WholeMetreRectangle() {
    std::vector<Vector3> points;
    for (int x = 0; x < 60; ++x) points.emplace_back(static_cast<float>(x), 0.0f, 0.0f);
    for (int z = 0; z < 40; ++z) points.emplace_back(60.0f, 0.0f, static_cast<float>(z));
    for (int x = 60; x > 0; --x) points.emplace_back(static_cast<float>(x), 0.0f, 40.0f);
    for (int z = 40; z > 0; --z) points.emplace_back(0.0f, 0.0f, static_cast<float>(z));
    return points;
}

struct GridCase {
    std::string name;
    std::vector<Vector3> (*points)();
    float cellSize;  ///< m
    float queryStep;  ///< m between queries on the ground
};

class NearestPointGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(NearestPointGridTest, FindsWhatAScanOfEveryPointFinds) {
    const GridCase& c = GetParam();
    const std::vector<Vector3> points = c.points();
    NearestPointGrid grid;
    grid.Build(points, c.cellSize);
    ASSERT_EQ(grid.pointCount(), static_cast<int>(points.size()));
    Vector3 low = points[0], high = points[0];
    for (const Vector3& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    std::vector<Vector3> queries;
    for (float x = low.x - 20.0f; x <= high.x + 20.0f; x += c.queryStep) {
        for (float z = low.z - 20.0f; z <= high.z + 20.0f; z += c.queryStep) {
            for (float y : {low.y - 1.0f, 0.0f, high.y + 6.0f}) queries.emplace_back(x, y, z);
        }
    }
    for (const Vector3& p : points) queries.push_back(p);
    queries.emplace_back(5000.0f, 0.0f, -3000.0f);  // far off the grid
    queries.emplace_back(-1.0e9f, 0.0f, 0.0f);
    queries.emplace_back(0.5f * (low.x + high.x), 400.0f, 0.5f * (low.z + high.z));  // high above it
    for (const Vector3& q : queries) {
        ASSERT_EQ(grid.Nearest(points, q), NearestPointGrid::NearestByScan(points, q))
            << "at (" << q.x << ", " << q.y << ", " << q.z << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, NearestPointGridTest,
    ::testing::Values(GridCase{"FigureOfEightSmallCells", FigureOfEight, 4.0f, 7.3f},
                      GridCase{"FigureOfEightBlockCells", FigureOfEight, 150.0f, 7.3f},
                      GridCase{"WholeMetreTiesSmallCells", WholeMetreRectangle, 1.0f, 0.5f},
                      GridCase{"WholeMetreTiesLargeCells", WholeMetreRectangle, 16.0f, 0.5f}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

TEST(NearestPointGridTest, AListItWasNotBuiltFromIsScanned) {
    const std::vector<Vector3> built = {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}};
    NearestPointGrid grid;
    grid.Build(built, 4.0f);
    const std::vector<Vector3> other = {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 50.0f}};
    EXPECT_EQ(grid.Nearest(other, {49.0f, 0.0f, 49.0f}), 2);
    EXPECT_EQ(NearestPointGrid().Nearest(built, {9.0f, 0.0f, 0.0f}), 1);  // never built
    EXPECT_EQ(grid.Nearest({}, {9.0f, 0.0f, 0.0f}), 0);
}

}  // namespace
}  // namespace sr
