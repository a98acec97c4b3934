/*
 * Pins down when the engine calls component hooks, by having small components write each call into
 * one shared log that the tests compare entry by entry. Some calls arrive inside AddComponent,
 * SetActive or SetEnabled, and others only while a frame runs, so tests clear the log between
 * stages to look at one stage alone. Other tests cover delayed destruction, searches through the
 * object tree and changes of parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"

namespace sr {
namespace {

// Records every hook it receives as "<tag>.<Hook>".
class Recorder : public Component {
public:
    // The log is held by reference, so recorders sharing one show the order of hooks between
    // objects as well as within one.
    Recorder(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void FixedUpdate() override { Add("FixedUpdate"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }

private:
    void Add(const char* hook) { log_.push_back(tag_ + "." + hook); }
    std::vector<std::string>& log_;
    std::string tag_;
};

class LifecycleTest : public ::testing::Test {
protected:
    // No scene is loaded here; the engine already has an active one when it is built.
    Scene& scene() { return engine.scenes().activeScene(); }
    std::vector<std::string> log;  // outlives the engine, whose shutdown still logs hooks
    Engine engine{EngineOptions{.seed = 1, .headlessFrameMicros = 20000}};
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossTheFirstFrame) {
    GameObject& go = scene().CreateGameObject("car");
    go.AddComponent<Recorder>(log, "a");
    // Awake and OnEnable have run by the time AddComponent returns; Start waits for the next frame
    // and comes ahead of its physics step.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    engine.RunFrames(1);  // 20 ms: exactly one physics step
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                                             "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstActivated) {
    GameObject& parent = scene().CreateGameObject("parent");
    GameObject& child = scene().CreateGameObject("child", &parent);
    // The parent must be inactive before the recorder is added, otherwise Awake would run inside
    // AddComponent.
    parent.SetActive(false);
    child.AddComponent<Recorder>(log, "c");
    engine.RunFrames(2);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    // A child keeps its own active flag while an inactive parent holds it back, so waking the
    // parent is enough to wake the child.
    EXPECT_TRUE(child.activeSelf());

    parent.SetActive(true);
    // The hooks run inside SetActive, with no frame in between.
    EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    log.clear();
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));  // Awake only once
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButKeepsObjectActive) {
    GameObject& go = scene().CreateGameObject("car");
    auto& rec = go.AddComponent<Recorder>(log, "a");
    rec.SetEnabled(false);
    // Drops Awake, the first OnEnable and the OnDisable from SetEnabled, so anything logged next
    // comes from the three frames. Start must not appear either.
    log.clear();
    engine.RunFrames(3);
    EXPECT_TRUE(log.empty());
    rec.SetEnabled(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable"}));
    EXPECT_TRUE(rec.isActiveAndEnabled());
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameWithChildren) {
    GameObject& parent = scene().CreateGameObject("parent");
    GameObject& child = scene().CreateGameObject("child", &parent);
    parent.AddComponent<Recorder>(log, "p");
    child.AddComponent<Recorder>(log, "c");
    // Lets both recorders start first, so that the later log holds nothing but the teardown.
    engine.RunFrames(1);
    log.clear();

    GameObject::Destroy(parent);
    // Destroying a parent marks its children at once, although the objects themselves stay until
    // the end of the frame.
    EXPECT_TRUE(child.isDestroyed());
    EXPECT_EQ(scene().objectCount(), 2u);  // still owned until the frame ends
    engine.RunFrames(1);
    EXPECT_EQ(scene().objectCount(), 0u);
    // The parent gets both its hooks before the child gets either. No Update appears, so a marked
    // object is left out of the frame that removes it.
    EXPECT_EQ(log, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    GameObject& go = scene().CreateGameObject("car");
    auto& a = go.AddComponent<Recorder>(log, "a");
    go.AddComponent<Recorder>(log, "b");
    GameObject::Destroy(a);
    // The search leaves out a destroyed component immediately, before any frame has run.
    EXPECT_EQ(go.GetComponents<Recorder>().size(), 1u);
    engine.RunFrames(1);
    EXPECT_EQ(go.components().size(), 1u);
    EXPECT_NE(std::find(log.begin(), log.end(), "a.OnDestroy"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "a.Update"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "b.Update"), log.end());
}

TEST_F(LifecycleTest, ComponentsFoundInChildrenAndParents) {
    GameObject& root = scene().CreateGameObject("root");
    GameObject& mid = scene().CreateGameObject("mid", &root);
    GameObject& leaf = scene().CreateGameObject("leaf", &mid);
    auto& deep = leaf.AddComponent<Recorder>(log, "leaf");
    auto& top = root.AddComponent<Recorder>(log, "root");
    // Both searches begin with the object itself: root finds its own recorder before the leaf's,
    // and leaf finds its own before looking upwards.
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &top);
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(), &deep);
    EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), &deep);
    EXPECT_EQ(mid.GetComponentInParent<Recorder>(), &top);
    mid.SetActive(false);
    // Inactive objects are passed over unless the argument is true. The leaf counts as inactive
    // here because mid, above it, is.
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(mid.GetComponentInChildren<Recorder>(true), &deep);
    // Find by name reaches a grandchild, and goes through the inactive mid to get there.
    EXPECT_EQ(root.transform().Find("leaf"), &leaf.transform());
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPoseAndRefusesCycles) {
    GameObject& a = scene().CreateGameObject("a");
    GameObject& b = scene().CreateGameObject("b");
    a.transform().SetPosition({10, 0, 0});
    a.transform().SetRotation(math::Euler(0, 90, 0));
    b.transform().SetPosition({10, 0, 5});
    b.transform().SetParent(&a.transform());
    // Taking a parent recomputes the local pose so that the world position stays put: the offset
    // of 5 along world Z becomes -5 along the parent's local X.
    EXPECT_NEAR(b.transform().position().z, 5.0f, 1e-5f);
    // a is turned 90 degrees right, so world +Z lies on its left (-X).
    EXPECT_NEAR(b.transform().localPosition().x, -5.0f, 1e-5f);
    // b is already a child of a, so this would close a loop; the call is refused and a remains
    // without a parent.
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
}

class Spawner : public Component {
public:
    explicit Spawner(std::vector<std::string>& log) : log_(log) {}
    void Update() override {
        // Spawns once only, and does so in the middle of the scene's own walk over updates.
        if (!spawned_) {
            spawned_ = true;
            gameObject().AddComponent<Recorder>(log_, "late");
        }
    }

private:
    std::vector<std::string>& log_;
    bool spawned_ = false;
};

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    scene().CreateGameObject("s").AddComponent<Spawner>(log);
    engine.RunFrames(1);
    // The new component wakes at once but gets neither Start nor Update in the frame that added
    // it, so index 2 is the next frame's first entry.
    EXPECT_EQ(log, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    engine.RunFrames(1);
    EXPECT_EQ(log[2], "late.Start");
}

// A component with only a Start: the scene's walks skip its other hooks, yet its
// Start still comes where a walk over every component would reach it.
class StartOnly : public Component {
public:
    StartOnly(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void Start() override { log_.push_back(tag_ + ".Start"); }

private:
    std::vector<std::string>& log_;
    std::string tag_;
};

// Wakes another object in its first physics step.
class Waker : public Component {
public:
    Waker(std::vector<std::string>& log, GameObject& sleeper) : log_(log), sleeper_(sleeper) {}
    void FixedUpdate() override {
        log_.push_back("waker.FixedUpdate");
        // Runs on every physics step, but after the first the sleeper is already active and the
        // call changes nothing.
        sleeper_.SetActive(true);
    }

private:
    std::vector<std::string>& log_;
    GameObject& sleeper_;
};

// Its Update comes from a base class between it and Component.
class InheritsUpdate : public Recorder {
public:
    using Recorder::Recorder;
};

TEST_F(LifecycleTest, OnlyTheHooksATypeHasRunAndStartsKeepTheirPlace) {
    // Start is not among the hooks counted here, so a type with nothing else gives 0. Inherited
    // hooks do count, as InheritsUpdate shows.
    EXPECT_EQ(Component::HooksOf<StartOnly>(), 0);
    EXPECT_EQ(Component::HooksOf<Waker>(), Component::kFixedUpdateHook);
    EXPECT_EQ(Component::HooksOf<InheritsUpdate>(), Component::kEveryHook);

    // Made first because the waker needs a reference to it, but its component is added after the
    // waker's. The expected log follows the order of the components, not of the objects.
    GameObject& sleeper = scene().CreateGameObject("sleeper");
    sleeper.SetActive(false);
    scene().CreateGameObject("first").AddComponent<StartOnly>(log, "first");
    scene().CreateGameObject("waker").AddComponent<Waker>(log, sleeper);
    sleeper.AddComponent<StartOnly>(log, "sleeper");
    scene().CreateGameObject("heir").AddComponent<InheritsUpdate>(log, "heir");
    log.clear();
    // The second frame shows that no Start is repeated.
    engine.RunFrames(2);
    // The sleeper wakes during the first step's walk and starts later in that same walk.
    EXPECT_EQ(log, (std::vector<std::string>{"first.Start", "heir.Start", "waker.FixedUpdate", "sleeper.Start",
                                             "heir.FixedUpdate", "heir.Update", "heir.LateUpdate",
                                             "waker.FixedUpdate", "heir.FixedUpdate", "heir.Update",
                                             "heir.LateUpdate"}));
}

}  // namespace
}  // namespace sr
