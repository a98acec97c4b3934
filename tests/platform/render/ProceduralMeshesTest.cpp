/*
 * Builds meshes from code and checks their geometry on the CPU, without drawing anything. A table
 * of simple shapes is tested for winding, size and index range; a second table changes one detail
 * of a default car body and compares the result with the unchanged one. The helpers reduce a mesh
 * to a single number or a list of points, such as the share of badly wound triangles or the
 * highest vertex in a region, and the checks compare those. Along the car, +Z is the nose and -Z
 * the tail, with X across and Y up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/MeshBuilder.h"
#include "platform/render/ProceduralMeshes.h"

namespace sr {
namespace {

/// Share of triangles whose winding disagrees with their vertex normals: a
/// mesh wound the wrong way would be culled away by the renderer.
float MisWoundShare(const Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    int wrong = 0;
    int total = 0;
    // Takes the indices three at a time; one or two left over at the end would not form a triangle
    // and are ignored.
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vector3 face = glm::cross(v[idx[t + 1]].position - v[idx[t]].position,
                                        v[idx[t + 2]].position - v[idx[t]].position);
        // The cross product's length is twice the triangle's area. A sliver this small has no
        // dependable direction, so it counts neither as right nor as wrong.
        if (glm::length(face) < 1e-9f) continue;
        const Vector3 normals = v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
        ++total;
        // The sum of the three normals stands for their average, as only the sign matters. A face
        // at right angles to its normals counts as wrong too.
        if (glm::dot(face, normals) <= 0.0f) ++wrong;
    }
    // A mesh without a usable triangle scores 1, the worst share, so an empty result fails the
    // callers' check for 0.
    return total > 0 ? static_cast<float>(wrong) / static_cast<float>(total) : 1.0f;
}

// One shape to build and the size it must have. The name becomes part of the test's name, so it
// must be unique in the table and made of letters and digits.
struct MeshCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    // A negative component means that axis is not checked, for sizes that are not simply one of
    // the arguments.
    Vector3 expectedSize;
};

class ProceduralMeshTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(ProceduralMeshTest, FacesOutwardAndHasTheAskedSize) {
    const auto mesh = GetParam().make();
    ASSERT_GT(mesh->triangleCount(), 0u);
    EXPECT_EQ(MisWoundShare(*mesh), 0.0f);
    const Vector3 size = mesh->bounds().size();
    const Vector3 expected = GetParam().expectedSize;
    for (int axis = 0; axis < 3; ++axis) {
        if (expected[axis] >= 0.0f) {
            EXPECT_NEAR(size[axis], expected[axis], 0.02f) << "axis " << axis;
        }
    }
    for (std::uint32_t i : mesh->indices()) ASSERT_LT(i, mesh->vertices().size());
}

CarBodyShape Coupe() { return CarBodyShape{}; }

const std::vector<Vector3> kStraight = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};

/// Two wheels batched into one mesh, one of them mirrored: the mirrored copy must keep facing out.
std::shared_ptr<Mesh> BatchedWheels() {
    auto wheel = ProceduralMeshes::Wheel(0.3f, 0.2f);
    auto batch = std::make_shared<Mesh>("Batch");
    MeshBuilder b(*batch);
    b.AppendMesh(*wheel, glm::translate(Matrix4x4(1.0f), Vector3(0.7f, 0, 0)));
    // The matrix mirrors in X first and then moves to -0.7. Mirroring reverses the winding of
    // every triangle, so the appended copy needs its corner order swapped back, or half the batch
    // would count as wrongly wound.
    b.AppendMesh(*wheel,
                 glm::scale(glm::translate(Matrix4x4(1.0f), Vector3(-0.7f, 0, 0)), Vector3(-1, 1, 1)));
    b.Finish();
    return batch;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ProceduralMeshTest,
    ::testing::Values(
        MeshCase{"Box",
                 [] {
                     return ProceduralMeshes::Box({2, 1, 3});
                 },
                 {2, 1, 3}},
        MeshCase{"RoundedBox",
                 [] {
                     return ProceduralMeshes::RoundedBox({2, 1, 3}, 0.2f);
                 },
                 {2, 1, 3}},
        MeshCase{"Cylinder", [] { return ProceduralMeshes::Cylinder(0.5f, 2.0f); }, {1, 2, 1}},
        MeshCase{"Sphere", [] { return ProceduralMeshes::Sphere(1.0f); }, {2, 2, 2}},
        MeshCase{"Plane", [] { return ProceduralMeshes::Plane(4, 6, 3); }, {4, 0, 6}},
        MeshCase{"SoftDisc", [] { return ProceduralMeshes::SoftDisc(2, 4); }, {2, 0, 4}},
        MeshCase{"Wheel", [] { return ProceduralMeshes::Wheel(0.33f, 0.24f, 5); }, {0.24f, 0.66f, 0.66f}},
        MeshCase{"CarBody", [] { return ProceduralMeshes::CarBody(Coupe()); }, {-1, -1, 4.3f}},
        MeshCase{"MirroredBatch", BatchedWheels, {-1, 0.6f, 0.6f}},
        MeshCase{"Road", [] { return ProceduralMeshes::RoadRibbon(kStraight, 7.0f); }, {7, 0, 20}},
        MeshCase{"Dashes",
                 [] { return ProceduralMeshes::DashedStrip(kStraight, 0.2f, 1.0f, 3.0f, 7.0f); },
                 {0.2f, -1, 13}}),
    [](const ::testing::TestParamInfo<MeshCase>& info) { return info.param.name; });

TEST(CarBodyTest, DimensionsShapeTheBody) {
    CarBodyShape coupe;
    CarBodyShape van = coupe;
    van.length = 5.2f;
    van.width = 2.0f;
    van.height = 1.9f;
    van.beltlineHeight = 1.0f;
    van.cabinLength = 3.4f;
    const auto a = ProceduralMeshes::CarBody(coupe);
    const auto b = ProceduralMeshes::CarBody(van);
    EXPECT_NEAR(a->bounds().max.y, coupe.height + 0.025f, 0.01f);  // roof crown included
    EXPECT_NEAR(b->bounds().max.y, van.height + 0.025f, 0.01f);
    EXPECT_NEAR(b->bounds().size().z, 5.2f, 0.02f);
    // Body width without the door mirrors, which stick out beyond it.
    EXPECT_GT(b->bounds().size().x, 2.0f);
    // Leaves 0.2 on each side for what sticks out beyond a body 1.8 wide.
    EXPECT_LT(a->bounds().size().x, 1.8f + 0.4f);
    // Fatal, because the next check picks one of these sub-meshes by its slot.
    ASSERT_EQ(a->subMeshCount(), 3);
    EXPECT_GT(a->subMesh(ProceduralMeshes::kCarGlassSlot).indexCount, 0u);
}

TEST(CarBodyTest, WheelArchesLeaveRoomForTheWheels) {
    // No body triangle may come inside the tyre's circle in the wheel's plane:
    // that would hide the wheel inside the body.
    CarBodyShape shape;
    const auto body = ProceduralMeshes::CarBody(shape);
    // Only the height and the Z of this centre are used below, so the one wheel stands for the
    // arches on both flanks.
    const Vector3 front = shape.WheelCenter(1);
    for (const Vertex& v : body->vertices()) {
        if (std::abs(v.position.x) > shape.width * 0.5f - 0.05f) {  // the flanks, where the arch is cut
            const float dy = v.position.y - front.y;
            const float dz = v.position.z - front.z;
            EXPECT_GT(std::sqrt(dy * dy + dz * dz), shape.wheelRadius)
                << "body vertex inside the front wheel";
        }
    }
}

/// Highest point of a mesh's vertices inside a box of the body's space.
float HighestIn(const Mesh& mesh, float zMin, float zMax, float halfWidth = 10.0f) {
    // Stays at -1 when no vertex lies in the box. Only vertices count: a large triangle passing
    // through the box without a corner in it is not seen. The default half width of 10 takes in
    // the whole body.
    float top = -1.0f;
    for (const Vertex& v : mesh.vertices()) {
        if (v.position.z >= zMin && v.position.z <= zMax && std::abs(v.position.x) <= halfWidth)
            top = std::max(top, v.position.y);
    }
    return top;
}

/// Vertices of one sub-mesh's triangles.
std::vector<Vector3> SubMeshPoints(const Mesh& mesh, int slot) {
    // Follows the index buffer, so a vertex shared by several triangles appears once for each use
    // and the list holds three points per triangle.
    std::vector<Vector3> points;
    const SubMesh& sub = mesh.subMesh(slot);
    for (std::uint32_t i = sub.firstIndex; i < sub.firstIndex + sub.indexCount; ++i)
        points.push_back(mesh.vertices()[mesh.indices()[i]].position);
    return points;
}

struct LookCase {
    std::string name;
    std::function<void(CarBodyShape&)> change;
    /// Holds when the changed body (and its lamps) differ from the plain coupe's as the detail should.
    std::function<void(const CarBodyShape&, const Mesh& plainBody, const Mesh& body, const Mesh& plainLamps,
                       const Mesh& lamps)>
        check;
};

class CarLookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(CarLookTest, EachDetailShowsWhereItBelongs) {
    const CarBodyShape plain;
    // Starts equal to the plain shape, so whatever differs between the two bodies comes from the
    // one change.
    CarBodyShape shape;
    GetParam().change(shape);
    const auto plainBody = ProceduralMeshes::CarBody(plain);
    const auto body = ProceduralMeshes::CarBody(shape);
    const auto plainLamps = ProceduralMeshes::CarLamps(plain);
    const auto lamps = ProceduralMeshes::CarLamps(shape);
    EXPECT_EQ(MisWoundShare(*body), 0.0f);
    EXPECT_EQ(MisWoundShare(*lamps), 0.0f);
    GetParam().check(shape, *plainBody, *body, *plainLamps, *lamps);
}

INSTANTIATE_TEST_SUITE_P(
    Details, CarLookTest,
    ::testing::Values(
        LookCase{"WingStandsAboveTheBootLid", [](CarBodyShape& s) { s.spoiler = SpoilerStyle::Wing; },
                 [](const CarBodyShape& s, const Mesh& plain, const Mesh& body, const Mesh&, const Mesh&) {
                     // The rear end of the body; the window reaches 0.6 forward from it. The wing
                     // must stand at least 80% of its own height above what the plain boot reaches
                     // there.
                     const float tail = -0.5f * s.length;
                     EXPECT_GT(HighestIn(body, tail, tail + 0.6f),
                               HighestIn(plain, tail, tail + 0.6f) + 0.8f * s.spoilerHeight);
                 }},
        LookCase{"FlaredArchesWidenTheBodyOverTheAxles", [](CarBodyShape& s) { s.archFlare = 0.1f; },
                 [](const CarBodyShape&, const Mesh& plain, const Mesh& body, const Mesh&, const Mesh&) {
                     // Largest distance from the centre line within 0.3 of the rear axle, which
                     // lies half a wheelbase behind the middle. This is half a width, so a flare
                     // of 0.1 adds 0.1 to it and not 0.2.
                     auto widestOverRearAxle = [](const Mesh& m, const CarBodyShape& s) {
                         float w = 0.0f;
                         for (const Vertex& v : m.vertices())
                             if (std::abs(v.position.z + 0.5f * s.wheelbase) < 0.3f) w = std::max(w, std::abs(v.position.x));
                         return w;
                     };
                     const CarBodyShape coupe;
                     // Sampled along the body, the widest cross-section is near (not at) the axle.
                     EXPECT_GT(widestOverRearAxle(body, coupe), widestOverRearAxle(plain, coupe) + 0.08f);
                     // The widening may not exceed the requested 0.1 either; the last millimetre
                     // is for rounding.
                     EXPECT_LT(widestOverRearAxle(body, coupe), widestOverRearAxle(plain, coupe) + 0.101f);
                 }},
        LookCase{"BulgeRaisesTheBonnetsMiddle", [](CarBodyShape& s) { s.hoodBulge = 0.06f; },
                 [](const CarBodyShape& s, const Mesh& plain, const Mesh& body, const Mesh&, const Mesh&) {
                     // The bonnet runs from the front end of the cabin to the nose. The bulge is
                     // looked for within 0.3 of the centre line.
                     const float hood = s.cabinOffset + 0.5f * s.cabinLength;
                     const float nose = 0.5f * s.length;
                     // The plain bonnet is flat across, so its edge is as high as its middle.
                     EXPECT_NEAR(HighestIn(body, hood, nose, 0.3f), HighestIn(plain, hood, nose) + 0.06f, 0.02f);
                 }},
        LookCase{"RoundHeadLampsAreMoreThanTwoQuads",
                 [](CarBodyShape& s) { s.headLamps = HeadLampStyle::Round; },
                 [](const CarBodyShape&, const Mesh&, const Mesh&, const Mesh& plainLamps, const Mesh& lamps) {
                     // Two rectangular lamps of two triangles each give 4 x 3 = 12 points.
                     EXPECT_EQ(SubMeshPoints(plainLamps, ProceduralMeshes::kHeadLampSlot).size(), 12u);
                     // More than 48 points means more than 16 triangles for the round lamps.
                     EXPECT_GT(SubMeshPoints(lamps, ProceduralMeshes::kHeadLampSlot).size(), 4u * 12u);
                 }},
        LookCase{"BarTailLampCrossesTheMiddle", [](CarBodyShape& s) { s.tailLamps = TailLampStyle::Bar; },
                 [](const CarBodyShape&, const Mesh&, const Mesh&, const Mesh& plainLamps, const Mesh& lamps) {
                     // Looks at corners and not at surfaces, so the bar needs a vertex on the
                     // centre line; one quad reaching from side to side would have none there.
                     auto crosses = [](const std::vector<Vector3>& points) {
                         return std::any_of(points.begin(), points.end(),
                                            [](const Vector3& p) { return std::abs(p.x) < 0.01f; });
                     };
                     EXPECT_FALSE(crosses(SubMeshPoints(plainLamps, ProceduralMeshes::kTailLampSlot)));
                     EXPECT_TRUE(crosses(SubMeshPoints(lamps, ProceduralMeshes::kTailLampSlot)));
                 }},
        LookCase{"HiddenLampsSitInAFullWidthGrille",
                 [](CarBodyShape& s) { s.headLamps = HeadLampStyle::Hidden; },
                 [](const CarBodyShape& s, const Mesh&, const Mesh& body, const Mesh&, const Mesh&) {
                     // Only trim in the front half is measured, so trim at the tail cannot satisfy
                     // the check.
                     float widest = 0.0f;
                     for (const Vector3& p : SubMeshPoints(body, ProceduralMeshes::kCarTrimSlot))
                         if (p.z > 0.0f) widest = std::max(widest, std::abs(p.x));
                     EXPECT_GT(widest, 0.3f * s.width);  // the plain nose's trim spans about 0.2 of it
                 }},
        LookCase{"TaperNarrowsOnlyItsEnd", [](CarBodyShape& s) { s.noseTaper = 0.5f; },
                 [](const CarBodyShape& s, const Mesh& plain, const Mesh& body, const Mesh&, const Mesh&) {
                     // Half the body's width at one cross-section, from the vertices within 0.01
                     // of it.
                     auto widthAt = [](const Mesh& m, float z) {
                         float w = 0.0f;
                         for (const Vertex& v : m.vertices())
                             if (std::abs(v.position.z - z) < 0.01f) w = std::max(w, std::abs(v.position.x));
                         return w;
                     };
                     const float nose = 0.5f * s.length;
                     EXPECT_LT(widthAt(body, nose), widthAt(plain, nose) - 0.1f);
                     // The tail must keep its width to the millimetre, which shows that the taper
                     // acts on the nose alone.
                     EXPECT_NEAR(widthAt(body, -nose), widthAt(plain, -nose), 0.001f);
                 }}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return info.param.name; });

TEST(ExtrusionTest, ProfileDirectionPicksTheFacingSide) {
    const Vector2 upward[] = {{2.0f, 0.0f}, {2.0f, 1.0f}};  // runs up: faces left (-X)
    const auto wall = ProceduralMeshes::ExtrudeProfile(kStraight, upward);
    ASSERT_FALSE(wall->vertices().empty());
    EXPECT_NEAR(wall->vertices().front().normal.x, -1.0f, 1e-5f);
    // Width 4 with its middle shifted 1.5 to the right spans 1.5 - 2 = -0.5 to 1.5 + 2 = 3.5, and
    // the last argument lifts it to 0.2.
    const auto road = ProceduralMeshes::RoadRibbon(kStraight, 4.0f, 1.5f, 0.2f);
    EXPECT_NEAR(road->bounds().min.x, -0.5f, 1e-4f);
    EXPECT_NEAR(road->bounds().max.x, 3.5f, 1e-4f);
    EXPECT_NEAR(road->bounds().min.y, 0.2f, 1e-4f);
    EXPECT_NEAR(road->vertices().front().normal.y, 1.0f, 1e-5f);
}

TEST(ExtrusionTest, RibbonFollowsABend) {
    // A quarter circle of radius 50 to the right: the ribbon's right edge keeps 2 m inside it.
    std::vector<Vector3> arc;
    // Thirty equal steps of 3 degrees, from 0 to a quarter turn.
    for (int i = 0; i <= 30; ++i) {
        const float a = 1.5707964f * static_cast<float>(i) / 30.0f;
        // The circle's centre is at (50, 0, 0). The path starts at the origin heading along +Z and
        // ends at (50, 0, 50).
        arc.emplace_back(50.0f - 50.0f * std::cos(a), 0.0f, 50.0f * std::sin(a));
    }
    const auto road = ProceduralMeshes::RoadRibbon(arc, 4.0f);
    for (const Vertex& v : road->vertices()) {
        // Distance from the circle's centre on the ground plane. A ribbon 4 wide has its edges at
        // 50 - 2 = 48 and 50 + 2 = 52, and no vertex may lie anywhere between them.
        const float r = glm::length(Vector2(v.position.x - 50.0f, v.position.z));
        EXPECT_TRUE(std::abs(r - 48.0f) < 0.05f || std::abs(r - 52.0f) < 0.05f) << r;
    }
}

}  // namespace
}  // namespace sr
