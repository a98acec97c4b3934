#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/GlTestContext.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

// A save folder the game may read but not write: the garage opens on the
// player's save, not a new game, and says that progress cannot be saved.
TEST(SaveProblemNotice, AnUnwritableSaveOpensInTheGarageWithTheNotice) {
    SR_REQUIRE_GL();
    test::TempFolder folder;
    const fs::path save = folder.Path() / "save";
    {
        PrefStore store(PrefStore::FileIn(save));
        store.SetInt("saveFileVersion", 2);
        store.SetInt("playerCash", 43210);
        store.SetString("allUserCarsNames", "ND5");
        store.SetString("CurrentCarID", "ND5");
    }
    std::ofstream(folder.Path() / "script.txt") << "expect-text \"PROGRESS CANNOT BE SAVED\"\n"
                                                   "expect-text \"43210\"\n"
                                                   "quit\n";
    // Readable by all, writable by its owner only; an unprivileged user runs the game when the tests run as root.
    const auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(folder.Path(), readable);
    fs::permissions(save, geteuid() == 0 ? readable : fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directories(folder.Path() / "shots");
    fs::permissions(folder.Path() / "shots", fs::perms::all);
    const std::string asOther = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + asOther +
                                SR_STREETRACER_EXE + " --headless --data-dir " + save.string() + " automate " +
                                (folder.Path() / "script.txt").string() + " --out " +
                                (folder.Path() / "shots").string() + " --size 640x360 > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    fs::permissions(save, fs::perms::owner_all);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the notice or the save's cash was not shown";
    PrefStore store(PrefStore::FileIn(save));
    EXPECT_EQ(store.GetInt("playerCash"), 43210);
}

}  // namespace
}  // namespace sr
