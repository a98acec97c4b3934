#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"

namespace sr {
namespace {

struct TransformChanges : ::testing::Test {
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    Transform& oldParent = scene.CreateGameObject("old parent").transform();
    Transform& newParent = scene.CreateGameObject("new parent").transform();
    Transform& child = scene.CreateGameObject("child", &oldParent.gameObject()).transform();
};

TEST_F(TransformChanges, EverySetterOnTheChainMovesTheCountAndReadingDoesNot) {
    const std::function<void()> setters[] = {
        [&] { child.SetLocalPosition({1, 0, 0}); },
        [&] { child.SetLocalRotation(Quaternion(0, 0, 1, 0)); },
        [&] { child.SetLocalScale({2, 2, 2}); },
        [&] { child.SetLocalEulerAngles({0, 90, 0}); },
        [&] { child.SetPosition({0, 3, 0}); },
        [&] { child.SetRotation(Quaternion(1, 0, 0, 0)); },
        [&] { oldParent.SetLocalPosition({0, 0, 7}); },
        [&] { oldParent.SetRotation(Quaternion(0, 1, 0, 0)); },
    };
    for (const auto& set : setters) {
        const std::uint64_t before = child.hierarchyChangeCount();
        (void)child.position();
        (void)child.rotation();
        EXPECT_EQ(child.hierarchyChangeCount(), before);
        set();
        EXPECT_GT(child.hierarchyChangeCount(), before);
    }
}

// The count is a sum over the parents: moving to a parent that has seen fewer changes
// must still raise it, or a later change of the new parent could bring back an old value.
TEST_F(TransformChanges, MovingToAQuieterParentStillRaisesTheCount) {
    for (int i = 0; i < 10; ++i) oldParent.SetLocalPosition({static_cast<float>(i), 0, 0});
    const std::uint64_t underOld = child.hierarchyChangeCount();
    child.SetParent(&newParent, false);
    const std::uint64_t underNew = child.hierarchyChangeCount();
    EXPECT_GT(underNew, underOld);
    for (int i = 0; i < 20; ++i) {
        newParent.SetLocalPosition({0, static_cast<float>(i), 0});
        EXPECT_GT(child.hierarchyChangeCount(), underOld);
    }
}

}  // namespace
}  // namespace sr
