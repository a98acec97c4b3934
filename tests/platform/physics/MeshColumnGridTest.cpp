/*
 * Checks the yes-or-no answer that a MeshColumnGrid gives for a box named by its two corners. A
 * yes only says that a triangle may be there, but a no has to be true, so the table sets boxes on
 * or near the triangles against boxes in the gaps. A separate test covers grids without triangles
 * and a mesh so wide that its cells have to grow.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "platform/physics/MeshColumnGrid.h"

namespace sr {
namespace {

/// A wall 0.2 m thick standing from (0, 0, 0) to (0, 3, 40), as two triangles, and a
/// single triangle far away at x 100..110 round z 0..10, so the grid spans both.
MeshColumnGrid WallAndPatch() {
    const std::vector<Vector3> vertices = {{0, 0, 0},   {0, 3, 0},   {0.2f, 0, 40}, {0.2f, 3, 40},
                                           {100, 0, 0}, {110, 0, 0}, {105, 0, 10}};
    const std::vector<std::uint32_t> indices = {0, 1, 2, 2, 1, 3, 4, 5, 6};
    return MeshColumnGrid(vertices, indices);
}

struct BoxCase {
    const char* name;
    Vector3 lo, hi;
    bool mayMeet;
};

class ColumnGridBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(ColumnGridBoxes, SaysNoOnlyWhereNoTriangleStands) {
    const BoxCase& c = GetParam();
    EXPECT_EQ(WallAndPatch().MayMeet(c.lo, c.hi), c.mayMeet);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Yes is also expected where no triangle stands: the box over x 20..80 lies between the wall,
// which ends at x 0.2, and the patch, which starts at x 100. A corner that is NaN must lead to yes
// as well, never to a missed triangle.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ColumnGridBoxes,
    ::testing::Values(
        BoxCase{"a vertical ray through the wall", {0.1f, -1, 20}, {0.1f, 2, 20}, true},
        BoxCase{"a ray just inside the padding beside the wall", {-0.04f, -1, 20}, {-0.04f, 2, 20}, true},
        BoxCase{"a ray at the wall's end", {0.1f, -1, 40.04f}, {0.1f, 2, 40.04f}, true},
        BoxCase{"a ray a lane away from the wall", {6, -1, 20}, {6, 2, 20}, false},
        BoxCase{"a ray between the wall and the patch", {50, -1, 5}, {50, 2, 5}, false},
        BoxCase{"a ray past the wall's end", {0.1f, -1, 45}, {0.1f, 2, 45}, false},
        BoxCase{"a slanted ray reaching over the wall", {-1, -1, 20}, {1, 2, 20.5f}, true},
        BoxCase{"a ray over the patch", {105, -1, 3}, {105, 2, 3}, true},
        BoxCase{"a ray outside the whole grid", {-500, -1, -500}, {-500, 2, -500}, false},
        BoxCase{"a box over too many cells to read", {20, -1, -200}, {80, 2, 200}, true},
        BoxCase{"a box that is not a number", {kNaN, -1, 20}, {6, 2, 20}, true}),
    [](const ::testing::TestParamInfo<BoxCase>& info) {
        // GoogleTest takes only letters, digits and underscores here. The cast matters because
        // isalnum is undefined for negative char values.
        std::string name = info.param.name;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(MeshColumnGrid, AnEmptyMeshMeetsNothingAndAWideOneKeepsItsCellsBounded) {
    EXPECT_FALSE(MeshColumnGrid().MayMeet({0, 0, 0}, {1, 1, 1}));
    EXPECT_FALSE(MeshColumnGrid({}, {}).MayMeet({0, 0, 0}, {1, 1, 1}));
    // 20 km by 20 km: cells grow rather than pass the limit, and the far corner still counts.
    const std::vector<Vector3> vertices = {{0, 0, 0}, {20000, 0, 0}, {20000, 0, 20000}};
    const MeshColumnGrid wide(vertices, {0, 1, 2});
    EXPECT_LE(static_cast<std::size_t>(wide.columns()) * static_cast<std::size_t>(wide.rows()),
              MeshColumnGrid::kMostCells);
    EXPECT_GT(wide.cellSize(), MeshColumnGrid::kCellSize);
    // The triangle's long edge runs along x = z, so this box, which has no width in x or z, still
    // touches it.
    EXPECT_TRUE(wide.MayMeet({19999, -1, 19999}, {19999, 1, 19999}));
}

}  // namespace
}  // namespace sr
