/*
 * Runs the `race` and `screenshot` commands inside the test process, checking refused options, the
 * headless battle and the race in a window. Headless cases go through RunCommandLine and read the
 * captured output. Window cases call RunRace with a RaceRunControl that claims a display and ends
 * the run by a frame limit or by a driver of the test's own. Tests that play use a fresh data
 * folder, so they begin as a new player unless they first boot and change the save.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameDriver.h"
#include "app/GameWindow.h"
#include "app/RaceCommand.h"
#include "platform/render/GlTestContext.h"
#include "platform/render/Renderer.h"
#include "scenes/GameAssets.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

/// A data folder of the test's own, removed at the end.
struct DataFolder {
    // The process id keeps test processes running side by side apart, but two DataFolders alive in
    // one process would share a path. Leftovers are cleared first, and the folder itself is not
    // made here: the command under test has to do that.
    DataFolder() : path(fs::temp_directory_path() / ("sr_race_" + std::to_string(::getpid()))) {
        fs::remove_all(path);
    }
    ~DataFolder() { fs::remove_all(path); }
    fs::path path;
};

TEST(RaceCommand, OptionErrorsAreUsageErrors) {
    // Each row is wrong in one way, such as a missing, empty or unknown value, an option the
    // command does not take, or a track given without --track.
    const std::vector<std::vector<std::string>> bad = {
        {"race", "--track"},
        {"race", "--track", ""},
        {"race", "--track", "Nowhere Ring"},
        {"race", "--car"},
        {"race", "--car", "NOPE"},
        {"race", "--laps", "3"},
        {"race", "Midday Highway"},
        {"screenshot", "--at", "8"},  // a moment needs a track
        {"screenshot", "--track", "Midday Highway", "--at", "soon"},
        {"screenshot", "--track", "Midday Highway", "--at", "-1"},
        {"screenshot", "--track", "Nowhere Ring", "--at", "3"},
        {"screenshot", "--track", "Midday Highway", "--night"},
    };
    for (const auto& args : bad) {
        // The joined arguments only serve the failure message, to tell which row was accepted.
        std::string line;
        for (const auto& a : args) line += a + " ";
        EXPECT_EQ(RunCommandLine(args), kExitUsage) << line;
    }
}

TEST(RaceCommand, WithoutADisplayItRunsTheBattleHeadless) {
    DataFolder data;
    ::testing::internal::CaptureStdout();
    const int status =
        RunCommandLine({"--headless", "--data-dir", data.path.string(), "race", "--track", "Canyon Ring"});
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, kExitOk);
    EXPECT_NE(out.find("Running headless"), std::string::npos) << out;
    EXPECT_NE(out.find("Canyon Ring"), std::string::npos) << out;
}

TEST(RaceCommand, HeadlessItRacesOnlyACarTheGarageOwns) {
    DataFolder data;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // AE86 is a real car, unlike the NOPE above, so this refusal is about ownership. Both runs
    // share one save and one capture: the refusal is looked for in stderr, the race in stdout.
    const int refused = RunCommandLine({"--headless", "--data-dir", data.path.string(), "race", "--car", "AE86"});
    const int raced = RunCommandLine({"--headless", "--data-dir", data.path.string(), "race", "--car", "ND5"});
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused, kExitUsage);
    EXPECT_NE(err.find("the car 'AE86' is not in your garage (you own: ND5)"), std::string::npos) << err;
    EXPECT_EQ(raced, kExitOk);
    // The starter car as the garage keeps it, with its upgrades, not a stock copy.
    EXPECT_NE(out.find("player ND5 PR 217"), std::string::npos) << out;
}

TEST(RaceCommand, BootsAndRacesInAWindow) {
    SR_REQUIRE_GL();
    DataFolder data;
    GlobalOptions options;
    options.dataDir = data.path.string();
    options.window.width = 320;
    options.window.height = 180;
    RaceRunControl control;
    control.assumeDisplay = true;  // the offscreen driver stands in for a display
    // No driver is set here, so the limit of 30 frames is what bounds the run.
    control.limits.maxFrames = 30;
    EXPECT_EQ(RunRace(options, {"--track", "Harbor Night Run", "--car", "ND5"}, control), kExitOk);
    // The folder did not exist before RunRace, so whatever is in it now was written by that run.
    EXPECT_TRUE(fs::exists(data.path) && !fs::is_empty(data.path)) << "the boot made a save";
    // A car of the catalogue that the new player does not own cannot be raced.
    EXPECT_EQ(RunRace(options, {"--car", "AE86"}, control), kExitUsage);
}

/// Reads what the window's renderer draws with, before and after the game's level changes.
class QualityProbe : public GameDriver {
public:
    // Takes the place of a player: it steps one frame, reads the renderer, raises the level, then
    // steps another frame before reading again, because the renderer takes up a new level with the
    // next frame. Returning ends the race, and so no frame limit is needed.
    int Play(GameWindow& window, GameAssets& game) override {
        window.StepFrame(20000);
        bootedLights = window.renderer().maxLights();
        bootedShadowMap = window.renderer().shadowMapSize();
        game.qualitySettings.SetLevel(QualitySettings::kHigh);
        window.StepFrame(20000);
        changedLights = window.renderer().maxLights();
        changedShadowMap = window.renderer().shadowMapSize();
        return kExitOk;
    }
    // Starts at -1 because 0 is an expected shadow map size: a probe that was never played must
    // not pass.
    int bootedLights = -1, bootedShadowMap = -1, changedLights = -1, changedShadowMap = -1;
};

TEST(RaceCommand, TheWindowDrawsAtTheStoredGraphicsLevel) {
    SR_REQUIRE_GL();
    DataFolder data;
    ::testing::internal::CaptureStdout();
    // The order matters: the boot makes the save, prefs then overwrites its graphics level, and
    // only after that does the window open and read it.
    ASSERT_EQ(RunCommandLine({"--headless", "--data-dir", data.path.string(), "boot"}), kExitOk);
    ASSERT_EQ(RunCommandLine({"--data-dir", data.path.string(), "prefs", "set", "Graphics", "2", "--int"}),
              kExitOk);
    ::testing::internal::GetCapturedStdout();
    GlobalOptions options;
    options.dataDir = data.path.string();
    options.window.width = 320;
    options.window.height = 180;
    QualityProbe probe;
    RaceRunControl control;
    control.assumeDisplay = true;
    // The control holds a plain pointer to the probe, which must outlive RunRace; its readings are
    // checked afterwards.
    control.driver = &probe;
    ASSERT_EQ(RunRace(options, {"--track", "Midday Highway"}, control), kExitOk);
    // Stored low: no sun shadows, three lamps; switched to high in play: the next frame follows.
    EXPECT_EQ(probe.bootedShadowMap, 0);
    EXPECT_EQ(probe.bootedLights, 3);
    EXPECT_EQ(probe.changedShadowMap, 2048);
    EXPECT_EQ(probe.changedLights, 8);
}

}  // namespace
}  // namespace sr
