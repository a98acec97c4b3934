#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace sr::test {

/// A test that runs the game's own command line on a save folder of its own
/// (named after the test, removed at the end) and reads the save back.
class GameOnOwnSave : public ::testing::Test {
protected:
    explicit GameOnOwnSave(const std::string& prefix)
        : folder(std::filesystem::temp_directory_path() /
                 (prefix + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~GameOnOwnSave() override { std::filesystem::remove_all(folder); }

    /// Runs the game headless on the test's save; the exit status, the output in `output`.
    int Run(const std::string& args, std::string* output = nullptr) {
        const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                    std::string(SR_STREETRACER_EXE) + " --headless --data-dir " +
                                    (folder / "data").string() + " " + args + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return -1;
        std::string text;
        std::array<char, 4096> buffer{};
        while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) text += buffer.data();
        const int raw = ::pclose(pipe);
        if (output != nullptr) *output = std::move(text);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    int Run(const std::string& args, std::string& output) { return Run(args, &output); }

    /// Every stored key with its value, as `prefs list` prints them.
    std::map<std::string, std::string> Prefs() {
        std::string text;
        EXPECT_EQ(Run("prefs list", &text), 0) << text;
        std::map<std::string, std::string> prefs;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            const std::size_t tab = line.find('\t');
            if (tab != std::string::npos && line.find('[') != 0) prefs[line.substr(0, tab)] = line.substr(tab + 1);
        }
        return prefs;
    }

    std::filesystem::path folder;
};

}  // namespace sr::test
