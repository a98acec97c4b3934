#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/GlTestContext.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

/// The privacy question of a first launch answered by the scripted player, from
/// the example scripts, on a save of the test's own.
class ConsentFlow : public ::testing::Test {
protected:
    ConsentFlow()
        : folder(fs::temp_directory_path() /
                 ("sr_consent_flow_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~ConsentFlow() override { fs::remove_all(folder); }

    int Automate(const std::string& example, const std::string& size, std::string& output) {
        const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                    std::string(SR_STREETRACER_EXE) + " --headless --data-dir " +
                                    (folder / "data").string() + " automate " + SR_SOURCE_DIR +
                                    "/examples/automate/" + example + " --consent ask --out " +
                                    (folder / "shots").string() + " --size " + size + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return -1;
        std::array<char, 4096> buffer{};
        while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) output += buffer.data();
        const int raw = ::pclose(pipe);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    /// Every line of a file of JSON lines; a line that does not parse as an object fails the test.
    std::vector<nlohmann::json> JsonLines(const fs::path& file) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            EXPECT_TRUE(event.is_object()) << "not a JSON object: " << line;
            // Nothing that says who or where: no path of the machine, no user name.
            EXPECT_EQ(line.find(folder.string()), std::string::npos) << line;
            if (const char* user = std::getenv("USER"); user != nullptr && std::string(user).size() > 2) {
                EXPECT_EQ(line.find(user), std::string::npos) << line;
            }
            lines.push_back(std::move(event));
        }
        return lines;
    }

    /// What an analytics file holds: design ids, resource events ("flow currency
    /// item-type item-id"), ad impressions by format (each with the listed fields).
    struct Recorded {
        std::set<std::string> designs;
        std::multiset<std::string> resources;
        std::multiset<std::string> impressions;
    };
    Recorded Read(const fs::path& file) {
        Recorded recorded;
        for (const nlohmann::json& event : JsonLines(file)) {
            EXPECT_TRUE(event.contains("event") && event.contains("ts")) << event;
            if (event["event"] == "design") recorded.designs.insert(event["id"].get<std::string>());
            if (event["event"] == "resource")
                recorded.resources.insert(event["flow"].get<std::string>() + " " +
                                          event["currency"].get<std::string>() + " " +
                                          event["itemType"].get<std::string>() + " " +
                                          event["itemId"].get<std::string>());
            if (event["event"] == "ad_impression") {
                for (const char* field : {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"})
                    EXPECT_TRUE(event.contains(field)) << field << " missing in " << event;
                EXPECT_EQ(event.value("currency", ""), "USD");
                recorded.impressions.insert(event.value("ad_format", ""));
            }
        }
        return recorded;
    }

    fs::path folder;
};

TEST_F(ConsentFlow, AgreedTheRunsEventsAreRecorded) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Automate("consent_accepted.txt", "1920x1080", output), 0) << output;

    const Recorded recorded = Read(folder / "data" / "analytics.jsonl");
    // What the run did: a new game's starter car, the upgrades opened, the race menu
    // three times, an interstitial before the battle, the battle raced, won, paid and
    // its reward doubled by a video, a test drive earned by another and driven.
    for (const char* id :
         {"CarsExploration:ND5:CarBought", "UserFlow:TuningOpened:1_Times", "UserFlow:RaceMenu:3_Times",
          "UserFlow:HighwayBattle:3_Times", "UserFlow:HighwayBattleInterShow:1_Times",
          "UserFlow:DoubleRewardBattleClicked:1_Times", "UserFlow:DoubleRewardBattleGranted:1_Times",
          "UserFlow:TestDriveClicked:1_Times", "UserFlow:TestDriveUsed:1_Times", "UserFlow:SettingsMenu:1_Times",
          "CarsExploration:ND5:RacesDone:1_Races", "RacingProgress:BattleWins:1_Wins"})
        EXPECT_TRUE(recorded.designs.count(id)) << id << "\n" << output;
    for (const char* paid : {"Source Cash Reward HighwayBattle", "Source Xp Reward HighwayBattle"})
        EXPECT_EQ(recorded.resources.count(paid), 2u) << paid << ": the race's and its doubling";
    // One paid impression for each ad shown: the interstitial and the two videos.
    EXPECT_EQ(recorded.impressions, (std::multiset<std::string>{"INTER", "REWARDED", "REWARDED"}));

    // The first race start tells attribution the level reached.
    bool levelOne = false;
    for (const nlohmann::json& event : JsonLines(folder / "data" / "attribution.jsonl"))
        levelOne = levelOne || (event["event"] == "af_level_achieved" && event["values"]["af_level"] == "1");
    EXPECT_TRUE(levelOne);
}

TEST_F(ConsentFlow, DeclinedNothingIsRecorded) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Automate("consent_declined.txt", "1280x720", output), 0) << output;
    ASSERT_TRUE(fs::exists(folder / "data"));
    for (const auto& entry : fs::directory_iterator(folder / "data")) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("analytics"), std::string::npos) << name;
        EXPECT_EQ(name.find("attribution"), std::string::npos) << name;
    }
}

TEST_F(ConsentFlow, ANewAnswerFromTheSettingsReachesEveryServiceAtOnce) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Automate("privacy_change.txt", "1280x720", output), 0) << output;
    const Recorded recorded = Read(folder / "data" / "analytics.jsonl");
    // The first visit was deleted with the withdrawal, the second made while declined
    // was never written, the third after agreeing again was.
    EXPECT_EQ(recorded.designs, (std::set<std::string>{"UserFlow:TuningOpened:3_Times"})) << output;
}

}  // namespace
}  // namespace sr
