#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

namespace sr {
namespace {

using testing::PhysicsTestScene;

TEST(RigidbodyTest, BoxFallsAndRestsOnGround) {
    PhysicsTestScene s;
    s.StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& box = s.DynamicBox("Box", {0, 2, 0}, {1, 1, 1}, 10.0f);
    s.Step(150);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(box.velocity()), 0.0f, 0.05f);
}

}  // namespace
}  // namespace sr
