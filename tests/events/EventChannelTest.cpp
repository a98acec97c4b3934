/*
 * Drives event channels through listeners placed on objects in a real engine scene and checks who
 * is called, in what order and how often. The typed channels (int, string, no value) and the older
 * channel follow different rules on duplicates, so each has its own tests. A listener subscribes
 * to a typed channel through SetGameEvent and drops out while it is disabled or its object is
 * inactive. The remaining tests cover a bool bridge and two components that raise a channel on
 * activation or at scene start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/Bridges/BoolEventBridge.h"
#include "events/GameEvent.h"
#include "events/GameEventListener.h"
#include "events/IntListener.h"
#include "events/RaiseVoidOnEnable.h"
#include "events/SceneStartEventCaller.h"
#include "events/StringListener.h"
#include "events/VoidListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"

namespace ArchitectureTools::Events {
namespace {

class EventChannelTest : public ::testing::Test {
protected:
    sr::Scene& scene() { return engine.scenes().activeScene(); }

    /// A listener on its own object that records `name` when its channel is raised.
    IntListener& AddIntListener(const std::string& name) {
        auto& listener = scene().CreateGameObject(name).AddComponent<IntListener>();
        listener.SetGameEvent(&channel);
        // `emplace` creates the response, which starts out empty. The lambda takes its own copy of
        // `name`, because callers pass literals whose temporary string is gone before the first
        // raise.
        listener.eventResponse.emplace().AddListener(
            [this, name](int v) { calls.push_back(name + std::to_string(v)); });
        return listener;
    }

    // Channels are long-lived assets: they outlive the scenes and their listeners.
    IntEvent channel;
    StringEvent names;
    VoidEvent started;
    VoidEvent shown;
    VoidEvent sceneStarted;
    GameEvent older;
    std::vector<std::string> calls;
    // Declared last so that it is destroyed first: whatever the listeners touch while the scene is
    // torn down, the channels and `calls` included, still exists then.
    sr::Engine engine;
};

TEST_F(EventChannelTest, LastRegisteredIsCalledFirst) {
    AddIntListener("A");
    AddIntListener("B");
    AddIntListener("C");
    channel.Raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"C7", "B7", "A7"}));
}

TEST_F(EventChannelTest, TypedListenerHeldOnceAndUnknownUnregisterIgnored) {
    IntListener& a = AddIntListener("A");
    // SetGameEvent has already registered `a`, so this is a second registration of the same
    // pointer, which the typed channel has to drop.
    channel.RegisterListener(&a);
    EXPECT_EQ(channel.eventListeners.size(), 1u);
    IntListener stray;
    channel.UnregisterListener(&stray);
    EXPECT_EQ(channel.eventListeners.size(), 1u);
    channel.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"A1"}));
}

TEST_F(EventChannelTest, ListenerThatDeactivatesItselfDuringRaiseDoesNotDisturbOthers) {
    AddIntListener("A");
    IntListener& b = AddIntListener("B");
    AddIntListener("C");
    // Deactivating the object takes B off the channel while the raise is still going through the
    // list. A, registered earlier and so called later, must still be reached exactly once.
    b.eventResponse->AddListener([&b](int) { b.gameObject().SetActive(false); });
    channel.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"C1", "B1", "A1"}));
    calls.clear();
    channel.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"C2", "A2"}));
}

TEST_F(EventChannelTest, ListenerRemovingOthersNeverCallsPastTheEnd) {
    IntListener& a = AddIntListener("A");
    IntListener& b = AddIntListener("B");
    IntListener& c = AddIntListener("C");
    // C is called first, at index 2, and takes both itself and B off the list. Only A is left, at
    // index 0, so a walk that simply went on to index 1 would read past the end.
    c.eventResponse->AddListener([&](int) {
        c.gameObject().SetActive(false);
        b.gameObject().SetActive(false);
    });
    channel.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"C3", "A3"}));
    (void)a;
}

TEST_F(EventChannelTest, ListenerRegisteredDuringRaiseWaitsForTheNextRaise) {
    IntListener& a = AddIntListener("A");
    bool added = false;
    a.eventResponse->AddListener([&](int) {
        // The flag limits this to one new listener; without it the second raise would add another.
        // On that raise "late" comes before A, because it registered last.
        if (!added) {
            added = true;
            AddIntListener("late");
        }
    });
    channel.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"A1"}));
    calls.clear();
    channel.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"late2", "A2"}));
}

TEST_F(EventChannelTest, OnlyActiveListenersRespondAndMissingPartsAreHarmless) {
    IntListener& a = AddIntListener("A");
    a.SetEnabled(false);
    channel.Raise(1);
    EXPECT_TRUE(calls.empty());
    // Enabling the component again is enough to subscribe it to the channel it was given before;
    // SetGameEvent is not called a second time.
    a.SetEnabled(true);
    channel.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"A2"}));

    auto& noChannel = scene().CreateGameObject("x").AddComponent<IntListener>();
    noChannel.gameObject().SetActive(false);  // neither registers nor unregisters
    // This listener is registered but its `eventResponse` was never created. As the newest it is
    // reached before A, so the raise has to pass over it and go on.
    auto& noResponse = scene().CreateGameObject("y").AddComponent<IntListener>();
    noResponse.SetGameEvent(&channel);
    calls.clear();
    channel.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"A3"}));
}

TEST_F(EventChannelTest, StringAndVoidChannelsCarryTheirValues) {
    auto& listener = scene().CreateGameObject("s").AddComponent<StringListener>();
    listener.SetGameEvent(&names);
    std::string heard;
    listener.eventResponse.emplace().AddListener([&](std::string s) { heard = s; });
    names.Raise("Garage_scene");
    EXPECT_EQ(heard, "Garage_scene");

    auto& v = scene().CreateGameObject("v").AddComponent<VoidListener>();
    v.SetGameEvent(&started);
    int count = 0;
    v.eventResponse.emplace().AddListener([&] { ++count; });
    started.Raise();
    EXPECT_EQ(count, 1);
}

TEST_F(EventChannelTest, OlderChannelCallsADuplicateListenerTwiceAndRemovesOneAtATime) {
    auto& listener = scene().CreateGameObject("old").AddComponent<GameEventListener>();
    // The channel is assigned after the component became active, so the two explicit registrations
    // below are the only ones. They give two calls on the first raise; one removal leaves one call
    // on the second, 2 + 1 = 3.
    listener.Event = &older;
    older.RegisterListener(&listener);
    older.RegisterListener(&listener);
    int count = 0;
    listener.Response.AddListener([&] { ++count; });
    older.Raise();
    EXPECT_EQ(count, 2);
    older.UnregisterListener(&listener);
    older.Raise();
    EXPECT_EQ(count, 3);
}

TEST_F(EventChannelTest, OlderListenerWithoutChannelIsReported) {
    // The capture has to exist before the component is added, since the error is logged while the
    // object is being set up. The message must contain the object's name.
    sr::LogCapture capture;
    scene().CreateGameObject("bad").AddComponent<GameEventListener>();
    EXPECT_TRUE(capture.Contains(sr::LogLevel::Error, "bad"));
}

TEST_F(EventChannelTest, BoolBridgeInvokesOnlyTheMatchingResponse) {
    auto& bridge = scene().CreateGameObject("bridge").AddComponent<Bridges::BoolEventBridge>();
    std::vector<std::string> seen;
    bridge.OnTrue.AddListener([&] { seen.push_back("true"); });
    bridge.OnFalse.AddListener([&] { seen.push_back("false"); });
    bridge.Raise(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"false"}));
    bridge.Raise(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"false", "true"}));
}

TEST_F(EventChannelTest, RaiseOnEnableRepeatsOnEveryActivationAndSceneStartOnce) {
    int raised = 0;
    auto& counter = scene().CreateGameObject("counter").AddComponent<VoidListener>();
    counter.SetGameEvent(&shown);
    counter.eventResponse.emplace().AddListener([&] { ++raised; });

    sr::GameObject& panel = scene().CreateGameObject("panel");
    // The panel is switched off first, so that the component is not enabled before `EventToRaise`
    // is set. Of the three switches that follow, only the two activations raise the channel.
    panel.SetActive(false);
    panel.AddComponent<RaiseVoidOnEnable>().EventToRaise = &shown;
    panel.SetActive(true);
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_EQ(raised, 2);

    int starts = 0;
    auto& startListener = scene().CreateGameObject("l").AddComponent<VoidListener>();
    startListener.SetGameEvent(&sceneStarted);
    startListener.eventResponse.emplace().AddListener([&] { ++starts; });
    scene().CreateGameObject("caller").AddComponent<SceneStartEventCaller>().startEvent = &sceneStarted;
    // Adding the component raises nothing yet, which leaves time to assign `startEvent`. The raise
    // comes once the frames run, and three frames still give a single one.
    EXPECT_EQ(starts, 0);
    engine.RunFrames(3);
    EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace ArchitectureTools::Events
