/*
 * Runs a countdown inside an engine and checks it from outside, frame by frame: the text on show,
 * its on/off flag, the idle flag and the timeout event. Both tests add the component to a new
 * object, subscribe a counter to the event and move the clock with RunFrames. One follows a single
 * count from the first text to the switch-off, the other starts two counts on the same component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "race/CountdownController.h"

namespace sr {
namespace {

TEST(Countdown, ThreeTwoOneGoThenNothingAndTheEventFiresOnce) {
    Engine engine(EngineOptions{.seed = 1, .headlessFrameMicros = 20000});
    CountdownController& countdown =
        engine.scenes().activeScene().CreateGameObject("countdown").AddComponent<CountdownController>();
    int fired = 0;
    float firedAt = -1.0f;
    countdown.OnTimeOut.AddListener([&] {
        ++fired;
        firedAt = engine.time().time();
    });
    engine.RunFrames(1);
    const float startedAt = engine.time().time();
    countdown.StartCountDown(3.0f, 1.0f);
    EXPECT_EQ(countdown.countdownText, "3");
    EXPECT_TRUE(countdown.countdownTextEnabled);

    // Texts in order of appearance, with the time each first appeared.
    std::vector<std::pair<std::string, float>> shown;
    // 300 frames of 0.02 s cover 6 s, enough for the 3 s count and the 1 s of GO. Only a change of
    // text is recorded, so a full run leaves five entries.
    for (int frame = 0; frame < 300; ++frame) {
        engine.RunFrames(1);
        const std::string text = countdown.countdownTextEnabled ? countdown.countdownText : "<off>";
        if (shown.empty() || shown.back().first != text)
            shown.emplace_back(text, engine.time().time() - startedAt);
    }
    ASSERT_EQ(shown.size(), 5u);
    const char* expected[] = {"3", "2", "1", "GO", "<off>"};
    const float at[] = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].first, expected[i]);
        // The first text is sampled one frame after the start, at 0.02 s instead of 0, so the
        // tolerance must be wider than a frame.
        EXPECT_NEAR(shown[i].second, at[i], 0.05f) << expected[i];
    }
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(firedAt - startedAt, 3.0f, 0.05f);
    EXPECT_TRUE(countdown.idling);
    EXPECT_TRUE(countdown.countdownText.empty());
}

TEST(Countdown, IdleUntilStartedAndRestartable) {
    Engine engine;
    CountdownController& countdown =
        engine.scenes().activeScene().CreateGameObject("countdown").AddComponent<CountdownController>();
    int fired = 0;
    countdown.OnTimeOut.AddListener([&] { ++fired; });
    engine.RunFrames(200);
    EXPECT_EQ(fired, 0);
    countdown.StartCountDown(1.0f, 0.5f);
    engine.RunFrames(100);
    countdown.StartCountDown(1.0f, 0.5f);
    engine.RunFrames(100);
    EXPECT_EQ(fired, 2);
}

}  // namespace
}  // namespace sr
