#include <gtest/gtest.h>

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
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vector3 face = glm::cross(v[idx[t + 1]].position - v[idx[t]].position,
                                        v[idx[t + 2]].position - v[idx[t]].position);
        if (glm::length(face) < 1e-9f) continue;
        const Vector3 normals = v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
        ++total;
        if (glm::dot(face, normals) <= 0.0f) ++wrong;
    }
    return total > 0 ? static_cast<float>(wrong) / static_cast<float>(total) : 1.0f;
}

struct MeshCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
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
    EXPECT_LT(a->bounds().size().x, 1.8f + 0.4f);
    ASSERT_EQ(a->subMeshCount(), 3);
    EXPECT_GT(a->subMesh(ProceduralMeshes::kCarGlassSlot).indexCount, 0u);
}

TEST(CarBodyTest, WheelArchesLeaveRoomForTheWheels) {
    // No body triangle may come inside the tyre's circle in the wheel's plane:
    // that would hide the wheel inside the body.
    CarBodyShape shape;
    const auto body = ProceduralMeshes::CarBody(shape);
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

TEST(ExtrusionTest, ProfileDirectionPicksTheFacingSide) {
    const Vector2 upward[] = {{2.0f, 0.0f}, {2.0f, 1.0f}};  // runs up: faces left (-X)
    const auto wall = ProceduralMeshes::ExtrudeProfile(kStraight, upward);
    ASSERT_FALSE(wall->vertices().empty());
    EXPECT_NEAR(wall->vertices().front().normal.x, -1.0f, 1e-5f);
    const auto road = ProceduralMeshes::RoadRibbon(kStraight, 4.0f, 1.5f, 0.2f);
    EXPECT_NEAR(road->bounds().min.x, -0.5f, 1e-4f);
    EXPECT_NEAR(road->bounds().max.x, 3.5f, 1e-4f);
    EXPECT_NEAR(road->bounds().min.y, 0.2f, 1e-4f);
    EXPECT_NEAR(road->vertices().front().normal.y, 1.0f, 1e-5f);
}

TEST(ExtrusionTest, RibbonFollowsABend) {
    // A quarter circle of radius 50 to the right: the ribbon's right edge keeps 2 m inside it.
    std::vector<Vector3> arc;
    for (int i = 0; i <= 30; ++i) {
        const float a = 1.5707964f * static_cast<float>(i) / 30.0f;
        arc.emplace_back(50.0f - 50.0f * std::cos(a), 0.0f, 50.0f * std::sin(a));
    }
    const auto road = ProceduralMeshes::RoadRibbon(arc, 4.0f);
    for (const Vertex& v : road->vertices()) {
        const float r = glm::length(Vector2(v.position.x - 50.0f, v.position.z));
        EXPECT_TRUE(std::abs(r - 48.0f) < 0.05f || std::abs(r - 52.0f) < 0.05f) << r;
    }
}

}  // namespace
}  // namespace sr
