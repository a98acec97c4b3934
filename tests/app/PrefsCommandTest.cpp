/*
 * Starts the built streetracer executable's `prefs` command through a shell and checks its exit
 * status, what it prints and what it leaves in the store. The fixture keeps the data folder under
 * test apart from the folder that captures the output, and each run replaces the captured text of
 * the one before. Status 0 means done, 1 that the key is missing or the value was not saved, 2
 * that the arguments were wrong. Some checks go around the command, opening the store in this
 * process to see a value's type or to hold its lock.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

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
    std::pair<int, std::string> Run(const std::string& args) { return RunIn(folder.Path(), args); }

    // `prefix` goes in front of the executable, which lets a test start it as another user. The
    // shell splits the line, so arguments or paths with spaces would need quotes of their own.
    std::pair<int, std::string> RunIn(const std::filesystem::path& dataDir, const std::string& args,
                                      const std::string& prefix = {}) {
        const std::filesystem::path out = outputs.Path() / "out.txt";
        // The shell opens both redirected files itself before it starts the prefixed command, so
        // they are opened with the rights of the test's user.
        const std::string command = prefix + std::string(SR_STREETRACER_EXE) + " prefs " + args +
                                    " --data-dir " + dataDir.string() + " > " + out.string() + " 2> " +
                                    (outputs.Path() / "err.txt").string();
        const int status = std::system(command.c_str());
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        std::ifstream errIn(outputs.Path() / "err.txt");
        std::stringstream errText;
        errText << errIn.rdbuf();
        lastError = errText.str();
        // std::system gives a wait status, not an exit code: on Linux an exit of 1 comes back as
        // 256, which WEXITSTATUS turns into 1. The -1 marks a shell that did not exit normally.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
    }
    test::TempFolder folder;
    test::TempFolder outputs;
    // Holds the stderr of the latest run only, so check it before the next Run or RunIn.
    std::string lastError;
};

TEST_F(PrefsCommand, SetGetAndList) {
    EXPECT_EQ(Run("set playerCash 1500 --int"), (std::pair<int, std::string>{0, ""}));
    EXPECT_EQ(Run("set CurrentCarID E30"), (std::pair<int, std::string>{0, ""}));
    EXPECT_EQ(Run("get playerCash"), (std::pair<int, std::string>{0, "1500\n"}));
    // The keys come back sorted, not in the order they were set: playerCash was stored first.
    EXPECT_EQ(Run("list"), (std::pair<int, std::string>{0, "CurrentCarID\tE30\nplayerCash\t1500\n"}));
    {
        PrefStore store(PrefStore::FileIn(folder.Path()));
        EXPECT_EQ(store.GetInt("playerCash"), 1500);  // stored as an int, not as text
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"CurrentCarID", "playerCash"}));
    }
}

TEST_F(PrefsCommand, MissingKeysAndBadArguments) {
    EXPECT_EQ(Run("get nothingHere"), (std::pair<int, std::string>{1, ""}));
    EXPECT_NE(lastError.find("no key 'nothingHere'"), std::string::npos) << lastError;
    EXPECT_EQ(Run("set playerCash lots --int").first, 2);
    EXPECT_EQ(Run("frobnicate").first, 2);
    EXPECT_EQ(Run("get").first, 2);
    EXPECT_EQ(Run("list").second, "");  // nothing was written by the refused commands
}

// A write that did not reach the disk is an error, never a quiet success.
TEST_F(PrefsCommand, ASetThatWasNotSavedFailsWithAMessage) {
    const std::filesystem::path file = folder.Path() / "a-file";
    std::ofstream(file) << "not a folder";
    EXPECT_EQ(RunIn(file, "set Volume 50 --int").first, 2) << "a data folder that is a file is a usage error";
    // A path below a regular file cannot be created by any user, root included, so this fails
    // whoever runs the tests.
    EXPECT_EQ(RunIn(file / "below", "set Volume 50 --int").first, 1) << "no folder can be made there";
    EXPECT_NE(lastError.find("was not saved"), std::string::npos) << lastError;

    // The 50 saved here is the value that the refused writes of 70 and 90 below must leave in
    // place.
    ASSERT_EQ(Run("set Volume 50 --int").first, 0);
    // Another process holds the write lock for longer than the command waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(PrefStore::FileIn(folder.Path()).c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first
    // statement.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(Run("set Volume 70 --int").first, 1);
    EXPECT_NE(lastError.find("was not saved"), std::string::npos) << lastError;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // A store the command may read but not write (run as an unprivileged user when the tests run as root).
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all |
                                                    std::filesystem::perms::group_read |
                                                    std::filesystem::perms::group_exec |
                                                    std::filesystem::perms::others_read |
                                                    std::filesystem::perms::others_exec);
    std::filesystem::permissions(outputs.Path(), std::filesystem::perms::all);
    // Root ignores permission bits, so under root the command runs as user 65534, who gets only
    // the read and execute rights of others. Any other user owns the folder and loses the owner's
    // write bit instead.
    const std::string asOther = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    if (geteuid() != 0) {
        std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_exec);
    }
    EXPECT_EQ(RunIn(folder.Path(), "set Volume 90 --int", asOther).first, 1);
    EXPECT_NE(lastError.find("was not saved"), std::string::npos) << lastError;
    EXPECT_EQ(RunIn(folder.Path(), "get Volume", asOther), (std::pair<int, std::string>{0, "50\n"}));
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(Run("get Volume"), (std::pair<int, std::string>{0, "50\n"}));
}

}  // namespace
}  // namespace sr
