#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"

namespace sr {
namespace {

class Counter : public Component {
public:
    explicit Counter(int& destroyed) : destroyed_(destroyed) {}
    void Update() override { ++updates; }
    void OnDestroy() override { ++destroyed_; }
    int updates = 0;

private:
    int& destroyed_;
};

class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        engine.scenes().RegisterScene("Garage_scene", [this](Scene& s) {
            s.CreateGameObject("garage").AddComponent<Counter>(destroyed);
        });
        engine.scenes().RegisterScene("Battle", [](Scene& s) { s.CreateGameObject("road"); });
        engine.scenes().activeSceneChanged.Subscribe(
            [this](const std::string& from, const std::string& to) { changes.push_back(from + ">" + to); });
    }
    int destroyed = 0;
    std::vector<std::string> changes;
    Engine engine;
};

TEST_F(SceneTest, LoadReplacesTheSceneAtTheEndOfTheFrame) {
    engine.scenes().LoadScene("Garage_scene");
    EXPECT_EQ(engine.scenes().activeScene().name(), "");
    engine.RunFrames(1);
    ASSERT_EQ(engine.scenes().activeScene().name(), "Garage_scene");
    EXPECT_NE(engine.scenes().activeScene().Find("garage"), nullptr);

    engine.scenes().LoadScene("Battle");
    engine.RunFrames(1);
    EXPECT_EQ(engine.scenes().activeScene().Find("garage"), nullptr);
    EXPECT_NE(engine.scenes().activeScene().Find("road"), nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(changes, (std::vector<std::string>{">Garage_scene", "Garage_scene>Battle"}));
}

TEST_F(SceneTest, KeptObjectsSurviveLoadsAndKeepUpdating) {
    GameObject& keeper = engine.scenes().activeScene().CreateGameObject("assets");
    GameObject& child = engine.scenes().activeScene().CreateGameObject("child", &keeper);
    auto& counter = child.AddComponent<Counter>(destroyed);
    GameObject::DontDestroyOnLoad(keeper);
    engine.scenes().LoadScene("Battle");
    engine.RunFrames(1);
    engine.scenes().LoadScene("Garage_scene");
    engine.RunFrames(1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(counter.updates, 2);
    EXPECT_EQ(&counter.scene(), &engine.scenes().persistentScene());
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndKeepsTheCurrentOne) {
    engine.scenes().LoadScene("Battle");
    engine.RunFrames(1);
    LogCapture capture;
    engine.scenes().LoadScene("Nowhere");
    engine.RunFrames(1);
    EXPECT_EQ(engine.scenes().activeScene().name(), "Battle");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Nowhere"));
}

TEST(MainThreadQueueTest, WorkPostedFromOtherThreadsRunsOnTheLoopInOrder) {
    Engine engine;
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) engine.mainThread().Post([&seen, i] { seen.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(seen.empty());
    engine.RunFrames(1);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
}

TEST(TimeTest, LongFramesAreCutAndScaleChangesDeltaButNotUnscaled) {
    Engine engine;
    engine.time().SetTimeScale(0.5f);
    engine.RunFrame(40000);
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), 0.04f);
    engine.time().SetTimeScale(1.0f);
    engine.RunFrame(5'000'000);  // a five-second stall
    EXPECT_NEAR(engine.time().deltaTime(), 0.3333f, 1e-3f);
    EXPECT_LE(engine.time().fixedStepCount(), 1 + engine.options().maxFixedStepsPerFrame);
    engine.time().SetTimeScale(-1.0f);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    Random a(42);
    Random b(42);
    for (int i = 0; i < 1000; ++i) {
        const int x = a.Range(-3, 4);
        EXPECT_EQ(x, b.Range(-3, 4));
        EXPECT_GE(x, -3);
        EXPECT_LT(x, 4);
        const float f = a.Range(2.0f, 3.0f);
        b.Range(2.0f, 3.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 3.0f);
    }
    EXPECT_EQ(a.Range(5, 5), 5);
    Random c(43);
    EXPECT_NE(Random(42).NextU64(), c.NextU64());
}

TEST(NotificationTest, HandlerMayUnsubscribeItselfAndNewOnesWaitForTheNextRun) {
    Notification<int> changed;
    std::vector<std::string> calls;
    Notification<int>::Id selfId = 0;
    selfId = changed.Subscribe([&](int v) {
        calls.push_back("self" + std::to_string(v));
        changed.Unsubscribe(selfId);
        changed.Subscribe([&](int w) { calls.push_back("new" + std::to_string(w)); });
    });
    changed.Subscribe([&](int v) { calls.push_back("other" + std::to_string(v)); });
    changed.Invoke(1);
    changed.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"self1", "other1", "other2", "new2"}));
    EXPECT_EQ(changed.count(), 2u);
}

}  // namespace
}  // namespace sr
