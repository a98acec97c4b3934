/*
 * Proves that a ScratchFolder goes away when a signal ends its process, and that making a new one
 * clears folders whose owner has ended. Both tests use real processes and the system temp folder.
 * The first forks a child that reports its path through a pipe and is then killed; the second
 * builds folder names around the ids of an ended and a running process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/store/ScratchFolder.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "sr-scratch-test";

/// The id of a process that has just ended.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    // An ended child keeps its id until it is waited for, so without this the id could still pass
    // for a live process.
    waitpid(child, nullptr, 0);
    return child;
}

TEST(ScratchFolder, ARunEndedBySigtermOrSigintRemovesItsScratchFolder) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        if (child == 0) {
            ScratchFolder scratch(kPrefix);
            const std::string path = scratch.path().string() + "\n";
            // Something inside, as a battle's store would be.
            FILE* file = fopen((scratch.path() / "prefs.db").c_str(), "w");
            if (file != nullptr) fclose(file);
            // The path goes out after the file is made, so the parent can check and kill as soon
            // as it has read the newline.
            if (write(fds[1], path.data(), path.size()) != static_cast<ssize_t>(path.size())) _exit(1);
            for (;;) pause();
        }
        // With this copy of the write end open, the read loop would hang if the child died before
        // writing.
        close(fds[1]);
        std::string path;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') path += c;
        close(fds[0]);
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(fs::exists(fs::path(path) / "prefs.db"));
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "the signal still ends the run";
        EXPECT_FALSE(fs::exists(path));
    }
}

TEST(ScratchFolder, FoldersOfEndedRunsAreClearedAndThoseOfLiveRunsKept) {
    const fs::path temp = fs::temp_directory_path();
    const fs::path stale = temp / (std::string(kPrefix) + "-" + std::to_string(EndedProcess()) + "-abcdef");
    // The parent of the test process is still running, so its id marks a live owner.
    const fs::path live = temp / (std::string(kPrefix) + "-" + std::to_string(getppid()) + "-abcdef");
    const fs::path otherPrefix = temp / ("sr-scratch-other-" + std::to_string(EndedProcess()) + "-abcdef");
    for (const fs::path& folder : {stale, live, otherPrefix}) fs::create_directories(folder / "inside");

    {
        ScratchFolder scratch(kPrefix);
        EXPECT_TRUE(fs::is_directory(scratch.path()));
        EXPECT_FALSE(fs::exists(stale));
        EXPECT_TRUE(fs::exists(live));
        EXPECT_TRUE(fs::exists(otherPrefix)) << "only its own prefix is cleared";
    }
    for (const fs::path& folder : {live, otherPrefix}) fs::remove_all(folder);
}

}  // namespace
}  // namespace sr
