/*
 * Checks the two steps around entering a race: the delayed scene load and the switching of the
 * overlay's displays. The loader test counts frames of 0.02 s to place the load between 0.08 s and
 * 0.12 s after LoadRace. The overlay test runs no frames, because each Set call has to take effect
 * at once, and follows the blur from the switcher through the event channel to a listener.
 */
#include <gtest/gtest.h>

#include <vector>

#include "events/BoolEvent.h"
#include "events/BoolListener.h"
#include "platform/core/Engine.h"
#include "race/RaceLoader.h"
#include "race/RaceModeUISwitcher.h"

namespace sr {
namespace {

TEST(RaceLoader, LoadsTheSceneAfterATenthOfASecondWithOrWithoutTheShutter) {
    for (bool shutter : {true, false}) {
        // A new engine for each pass, so the scene loaded with the shutter cannot make the pass
        // without it succeed.
        Engine engine(EngineOptions{.seed = 1, .headlessFrameMicros = 20000});
        bool loaded = false;
        engine.scenes().RegisterScene("Track_Battle", [&](Scene&) { loaded = true; });
        auto& loader = engine.scenes().activeScene().CreateGameObject("Loader").AddComponent<RaceLoader>();
        std::vector<float> closed;
        int flows = 0;
        loader.closeShutter = shutter;
        // Set in both passes: when closeShutter is false the loader must leave the action alone,
        // so the list stays empty.
        loader.closeShutterAction = [&](float seconds) { closed.push_back(seconds); };
        loader.raceStartedFlow = [&] { ++flows; };
        loader.SceneName = "Track_Battle";
        engine.RunFrames(1);
        loader.LoadRace();
        EXPECT_EQ(closed, shutter ? std::vector<float>{0.1f} : std::vector<float>{});
        EXPECT_EQ(flows, 1);
        engine.RunFrames(4);  // 0.08 s
        EXPECT_FALSE(loaded);
        // Six frames make 0.12 s, past the 0.1 s delay, which is also the time the shutter gets to
        // close.
        engine.RunFrames(2);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(engine.scenes().activeScene().name(), "Track_Battle");
    }
}

TEST(RaceModeUISwitcher, DisplaysAndBlurFollowTheRaceState) {
    // The channel is a long-lived asset: it must outlive the scene's listeners.
    ArchitectureTools::Events::BoolEvent blur;
    std::vector<bool> blurs;
    Engine engine;
    Scene& scene = engine.scenes().activeScene();
    auto& listener =
        scene.CreateGameObject("BlurListener").AddComponent<ArchitectureTools::Events::BoolListener>();
    // The response starts out empty and has to be created before a listener can be added to it.
    listener.eventResponse.emplace();
    listener.eventResponse->AddListener([&](bool on) { blurs.push_back(on); });
    listener.SetGameEvent(&blur);
    auto& ui = scene.CreateGameObject("Overlay").AddComponent<RaceModeUISwitcher>();
    GameObject& race = scene.CreateGameObject("Race");
    GameObject& pause = scene.CreateGameObject("Pause");
    GameObject& freestyle = scene.CreateGameObject("FreestylePause");
    GameObject& results = scene.CreateGameObject("Results");
    ui.activateCameraBlur = &blur;
    ui.raceDisplay = &race;
    ui.bestRunPauseDisplay = &pause;
    ui.freestylePauseDisplay = &freestyle;
    ui.resultsDisplay = &results;
    // Reads the four displays in a fixed order: race, best-run pause, free-drive pause, results.
    auto shown = [&] {
        return std::vector<bool>{race.activeSelf(), pause.activeSelf(), freestyle.activeSelf(),
                                 results.activeSelf()};
    };
    ui.SetRaceDisplay();
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false}));
    // The argument picks the pause screen: false shows the best-run one, true the free-drive one,
    // and the other is hidden.
    ui.SetPauseDisplay(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, false}));
    ui.SetPauseDisplay(true);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, false}));
    ui.SetResultsDisplay();  // the free-drive pause stays as it was
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, true}));
    // One value per Set call: the race display turns the blur off, the two pauses and the results
    // turn it on, even when it is on already.
    EXPECT_EQ(blurs, (std::vector<bool>{false, true, true, true}));
}

}  // namespace
}  // namespace sr
