#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "app/GameWindow.h"
#include "platform/render/GlTestContext.h"

namespace sr {
namespace {

TEST(WindowedGameTest, RunsTheDemoSceneInAWindow) {
    SR_REQUIRE_GL();
    // The test runs on SDL's offscreen driver: a window without a display.
    GlobalOptions options;
    options.window.width = 320;
    options.window.height = 180;
    const auto start = std::chrono::steady_clock::now();
    const WindowedRunResult result = RunWindowed(options, WindowedRunLimits{12});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(result.windowOpened);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.frames, 12);
    // Without vsync the loop keeps to the 60 fps target instead of spinning.
    EXPECT_GT(seconds, 11.0 / 60.0);
}

}  // namespace
}  // namespace sr
