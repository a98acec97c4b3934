/*
 * Runs the command line inside the test process and checks what a mistaken line gets back, then
 * checks that the device option reaches the booted game. Each usage case is a row of arguments
 * with the two lines expected on the error stream, and one test body runs them all on a temporary
 * data folder with both output streams captured around the call. The device test bypasses argument
 * parsing: it fills the global options by hand and boots a headless runner from them.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/BattleRunner.h"
#include "app/BootedGame.h"
#include "app/CommandLine.h"
#include "app/SimBattleCommand.h"
#include "platform/store/TempFolder.h"
#include "scenes/GameAssets.h"

namespace sr {
namespace {

// The table below fills the fields by position, so their order matters. `firstLine` is compared
// whole but `nextPrefix` just with the start of its line, which leaves the rest of a usage text
// free to change.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* firstLine;   ///< the complaint, exactly
    const char* nextPrefix;  ///< how the line after it starts: the command's usage or the pointer to --help
};

// A closing newline adds no empty line: "a\nb\n" gives two entries, and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class CommandLineUsage : public ::testing::TestWithParam<UsageCase> {};

// Every mistake on the line exits 2 with one line saying what is wrong, naming
// the command it belongs to, and then how that command is used.
TEST_P(CommandLineUsage, NamesTheMistakeAndTheWayOut) {
    const UsageCase& c = GetParam();
    test::TempFolder data;
    // The folder option goes in front of the case's own words, so a case of `sim battle --rival 9`
    // runs as `--data-dir`, the folder's path, then those four words.
    std::vector<std::string> args = {"--data-dir", data.Path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    const int status = RunCommandLine(args);
    // Both captures end before the first expectation: gtest reports failures on stdout, so one
    // raised during a capture would land in the captured text.
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::vector<std::string> lines = Lines(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(status, kExitUsage);
    EXPECT_EQ(out, "") << "a usage error prints no result";
    // An ASSERT, because the checks after it index the first two lines.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.firstLine);
    // A backward search from position 0 can match at the start alone: 0 means the line begins with
    // the prefix, npos that it does not.
    EXPECT_EQ(lines[1].rfind(c.nextPrefix, 0), 0u) << lines[1];
}

// The second line expected where no command with a usage of its own was reached: an unknown
// command or option, and `sim` alone or with an unknown command after it.
constexpr const char* kHelp = "Try 'streetracer --help'.";

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandLineUsage,
    ::testing::Values(
        UsageCase{"UnknownCommand", {"fly"}, "streetracer: unknown command 'fly'", kHelp},
        UsageCase{"UnknownOption", {"--fly"}, "streetracer: unknown option '--fly'", kHelp},
        UsageCase{"SimAlone",
                  {"sim"},
                  "streetracer: sim needs a command: drive, battle, battles, freedrive, tournament",
                  kHelp},
        UsageCase{"UnknownSimCommand",
                  {"sim", "bogus"},
                  "streetracer: unknown sim command 'bogus'; the sim commands are drive, battle, battles, "
                  "freedrive, tournament",
                  kHelp},
        UsageCase{"BootWithArgument", {"boot", "now"}, "streetracer boot: takes no arguments ('now' is one)",
                  "Usage: streetracer boot"},
        UsageCase{"PrefsWithoutVerb", {"prefs"}, "streetracer prefs: a verb is needed", "Usage: streetracer prefs"},
        UsageCase{"RaceUnknownOption", {"race", "--fast"}, "streetracer race: unknown option '--fast'",
                  "Usage: streetracer race"},
        UsageCase{"ScreenshotUnknownOption", {"screenshot", "--fast"},
                  "streetracer screenshot: unknown option '--fast'", "Usage: streetracer screenshot"},
        UsageCase{"AutomateWithoutScript", {"automate"}, "streetracer automate: which script? name its file",
                  "Usage: streetracer automate"},
        UsageCase{"SimDriveWithoutCar", {"sim", "drive"}, "streetracer sim drive: --car is required",
                  "Usage: streetracer sim drive"},
        UsageCase{"SimDriveOnAPhone",
                  {"--device", "phone", "sim", "drive", "--car", "ND5"},
                  "streetracer sim drive: --device does not apply to sim drive (it runs without the game's "
                  "settings); sim battle, battles, freedrive and tournament apply it",
                  "Usage: streetracer sim drive"},
        UsageCase{"SimBattleRivalOutOfRange", {"sim", "battle", "--rival", "9"},
                  "streetracer sim battle: --rival 9 is outside 0..4", "Usage: streetracer sim battle"},
        UsageCase{"SimBattlesWithoutCount", {"sim", "battles"}, "streetracer sim battles: --count N is needed",
                  "Usage: streetracer sim battles"},
        UsageCase{"SimFreeDriveNoTime", {"sim", "freedrive", "--seconds", "0"},
                  "streetracer sim freedrive: --seconds 0 is outside (0, 3600]", "Usage: streetracer sim freedrive"},
        UsageCase{"SimTournamentUnknownOption", {"sim", "tournament", "--seconds", "10"},
                  "streetracer sim tournament: unknown option '--seconds'", "Usage: streetracer sim tournament"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// The headless commands boot the save with the device profile the line names.
TEST(CommandLineDevice, TheHeadlessGameBootsWithTheDeviceProfileGiven) {
    // Both rounds share one folder. The phone round's runner is destroyed at the end of its
    // iteration, then the desktop round boots on the same folder and must still report Desktop.
    test::TempFolder data;
    for (const auto& [profile, type] : {std::pair{"phone", DeviceType::Handheld},
                                        std::pair{"desktop", DeviceType::Desktop}}) {
        GlobalOptions options;
        options.dataDir = data.Path().string();
        options.device = profile;
        std::string error;
        auto runner = BattleRunner::Create(HeadlessOptionsOf(options), error);
        ASSERT_NE(runner, nullptr) << error;
        EXPECT_EQ(runner->game().game().device.GetDeviceType(), type) << profile;
    }
}

}  // namespace
}  // namespace sr
