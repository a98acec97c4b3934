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

namespace sr {
namespace {

namespace fs = std::filesystem;

/// The settings menu played end to end by the scripted player on a save of the test's own.
class SettingsFlow : public ::testing::Test {
protected:
    SettingsFlow()
        : folder(fs::temp_directory_path() / ("sr_settings_flow_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~SettingsFlow() override { fs::remove_all(folder); }

    int Run(const std::string& args, std::string& output) {
        const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                    std::string(SR_STREETRACER_EXE) + " --headless --data-dir " +
                                    (folder / "data").string() + " " + args + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return -1;
        output.clear();
        std::array<char, 4096> buffer{};
        while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) output += buffer.data();
        const int raw = ::pclose(pipe);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::map<std::string, std::string> Prefs() {
        std::string text;
        EXPECT_EQ(Run("prefs list", text), 0) << text;
        std::map<std::string, std::string> prefs;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            const std::size_t tab = line.find('\t');
            if (tab != std::string::npos && line.find('[') != 0) prefs[line.substr(0, tab)] = line.substr(tab + 1);
        }
        return prefs;
    }

    fs::path folder;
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
