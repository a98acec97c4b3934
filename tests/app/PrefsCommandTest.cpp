#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

class PrefsCommand : public ::testing::Test {
protected:
    /// Runs `streetracer prefs ARGS --data-dir D`; the exit status and what it printed.
    std::pair<int, std::string> Run(const std::string& args) {
        const std::filesystem::path out = folder.Path() / "out.txt";
        const std::string command = std::string(SR_STREETRACER_EXE) + " prefs " + args + " --data-dir " +
                                    folder.Path().string() + " > " + out.string() + " 2>/dev/null";
        const int status = std::system(command.c_str());
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
    }
    test::TempFolder folder;
};

TEST_F(PrefsCommand, SetGetAndList) {
    EXPECT_EQ(Run("set playerCash 1500 --int"), (std::pair<int, std::string>{0, ""}));
    EXPECT_EQ(Run("set CurrentCarID E30"), (std::pair<int, std::string>{0, ""}));
    EXPECT_EQ(Run("get playerCash"), (std::pair<int, std::string>{0, "1500\n"}));
    EXPECT_EQ(Run("list"), (std::pair<int, std::string>{0, "CurrentCarID\tE30\nplayerCash\t1500\n"}));
    {
        PrefStore store(PrefStore::FileIn(folder.Path()));
        EXPECT_EQ(store.GetInt("playerCash"), 1500);  // stored as an int, not as text
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"CurrentCarID", "playerCash"}));
    }
}

TEST_F(PrefsCommand, MissingKeysAndBadArguments) {
    EXPECT_EQ(Run("get nothingHere"), (std::pair<int, std::string>{1, ""}));
    EXPECT_EQ(Run("set playerCash lots --int").first, 2);
    EXPECT_EQ(Run("frobnicate").first, 2);
    EXPECT_EQ(Run("get").first, 2);
    EXPECT_EQ(Run("list").second, "");  // nothing was written by the refused commands
}

}  // namespace
}  // namespace sr
