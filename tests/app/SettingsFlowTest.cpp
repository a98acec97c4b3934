#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/render/GlTestContext.h"
#include "support/GameOnOwnSave.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

/// The settings menu played end to end by the scripted player on a save of the test's own.
class SettingsFlow : public test::GameOnOwnSave {
protected:
    SettingsFlow() : GameOnOwnSave("sr_settings_flow_") {}

};

TEST_F(SettingsFlow, ChangesAreStoredInEffectAtOnceAndReadAgainAtTheNextLaunch) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Run("automate " + std::string(SR_SOURCE_DIR) + "/examples/automate/settings.txt --out " +
                      (folder / "shots").string() + " --size 1920x1080",
                  output),
              0)
        << output;
    std::map<std::string, std::string> prefs = Prefs();
    EXPECT_EQ(prefs["units"], "0");
    EXPECT_EQ(prefs["gearbox"], "0");
    EXPECT_EQ(prefs["Graphics"], "0");
    EXPECT_EQ(prefs["Volume"], "25");
    for (const char* shot : {"settings-gameplay.png", "settings-graphics.png", "settings-sound.png", "battle-mph.png"})
        EXPECT_TRUE(fs::exists(folder / "shots" / shot)) << shot;

    // The next launch boots with what the menu stored: the renderer, the mixer and the units follow it.
    const fs::path script = folder / "relaunch.txt";
    std::ofstream(script) << "expect-text \"GARAGE\"\n"
                             "expect-setting quality 0\n"
                             "expect-setting volume 25\n"
                             "expect-setting units mph\n"
                             "click SettingsButton\n"
                             "click GraphicsTab\n"
                             "click MediumQuality\n"
                             "expect-setting quality 1\n"
                             "quit\n";
    ASSERT_EQ(Run("automate " + script.string(), output), 0) << output;
    EXPECT_EQ(Prefs()["Graphics"], "1");
}

}  // namespace
}  // namespace sr
