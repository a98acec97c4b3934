#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/BattleRunner.h"
#include "app/BootedGame.h"
#include "app/CommandLine.h"
#include "app/SimBattle.h"
#include "car/CarSetupState.h"
#include "car/CarSpecs.h"
#include "matchmaking/MeetupManager.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/core/Log.h"
#include "progression/RacerLevelBalance.h"
#include "scenes/GameAssets.h"
#include "scenes/HighwayBattleAssets.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

class SimBattleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Log::SetMinimumLevel(LogLevel::Warning);
        std::string error;
        runner = BattleRunner::Create(HeadlessOptions{}, error).release();
        ASSERT_NE(runner, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete runner;
        runner = nullptr;
        Log::SetMinimumLevel(LogLevel::Info);
    }
    static BattleRequest Equal(const char* car, int stage, std::uint64_t seed) {
        BattleRequest o;
        o.playerCar = o.opponentCar = car;
        o.playerStage = o.opponentStage = stage;
        o.seed = seed;
        return o;
    }
    static bool Run(const BattleRequest& request, SimBattleResult& result, std::string& error) {
        return RunSimBattle(*runner, request, result, error);
    }
    static BattleRunner* runner;
};
BattleRunner* SimBattleTest::runner = nullptr;

TEST_F(SimBattleTest, AHeadlessBattleRunsToAResultByTheRules) {
    SimBattleResult r;
    std::string error;
    ASSERT_TRUE(Run(Equal("ND5", 2, 7), r, error)) << error;
    EXPECT_EQ(r.track, "Midday Highway");
    EXPECT_EQ(r.playerCar, "ND5");
    EXPECT_EQ(r.opponentCar, "ND5");
    EXPECT_EQ(r.playerPR, r.opponentPR);
    ASSERT_FALSE(r.result.empty()) << "the battle never ended";
    EXPECT_FALSE(r.carLeftRoad);
    // The clock starts 6 s into the scene and runs at most 99 s.
    EXPECT_GT(r.simulated, 6.0f);
    EXPECT_LE(r.simulated, 105.05f);
    EXPECT_NEAR(r.simulated - 6.0f, 99.0f - r.timeLeft, 0.05f);
    if (r.endedBy == "opponent_hp") {
        EXPECT_EQ(r.result, "win");
        EXPECT_LT(r.opponentHP, 0.0f);
        EXPECT_GE(r.playerHP, 0.0f);
    } else if (r.endedBy == "player_hp") {
        EXPECT_EQ(r.result, "lose");
        EXPECT_LT(r.playerHP, 0.0f);
    } else if (r.endedBy == "timeout") {
        EXPECT_FLOAT_EQ(r.timeLeft, 0.0f);
    } else {
        EXPECT_EQ(r.endedBy, "crash");
        EXPECT_EQ(r.result, "crash");
    }
    EXPECT_GT(r.distance, 200.0f);  // both cars drove themselves from the start
    EXPECT_GT(r.playerScore, 0);
}

// A headless battle pays as the game does, from the ratings of the cars raced.
TEST_F(SimBattleTest, TheBattleReportsTheRewardItsResultsPaid) {
    const RacerLevelBalance& balance = runner->game().game().racerLevelBalance;
    for (const BattleRequest& request : {Equal("ND5", 2, 7), Equal("AE86", 0, 11)}) {
        BattleRequest stronger = request;
        stronger.opponentStage = 3;
        SimBattleResult r;
        std::string error;
        ASSERT_TRUE(Run(stronger, r, error)) << error;
        ASSERT_FALSE(r.result.empty());
        const bool won = r.result == "win";
        EXPECT_EQ(r.rewardXp, balance.CalculateXPReward(won, r.playerPR, r.opponentPR) +
                                  static_cast<int>(0.65f * static_cast<float>(r.playerScore / 40)));
        EXPECT_EQ(r.rewardCash, won ? balance.CalculateCashReward(r.playerPR, r.opponentPR) : 0);
        EXPECT_GT(r.rewardXp, 0);
    }
}

TEST_F(SimBattleTest, TheSameSeedGivesTheSameBattle) {
    SimBattleResult a, b, c;
    std::string error;
    // Results move the win-rate state the bot's balancing and the traffic follow, as
    // in the game: the same seed from the same state gives the same battle.
    const WinrateDifficultyState start = runner->winrateDifficulty().currentState;
    ASSERT_TRUE(Run(Equal("E36", 1, 3), a, error)) << error;
    ASSERT_TRUE(Run(Equal("E36", 1, 4), c, error)) << error;
    runner->winrateDifficulty().currentState = start;
    ASSERT_TRUE(Run(Equal("E36", 1, 3), b, error)) << error;
    EXPECT_EQ(SimBattleResultJson(a), SimBattleResultJson(b));
    EXPECT_NE(SimBattleResultJson(a), SimBattleResultJson(c));
}

TEST_F(SimBattleTest, ALeadingBotIsHeldBackBySteeringDrag) {
    // A clearly stronger rival takes the lead; while it leads by more than 5 m its steering costs it speed.
    BattleRequest o = Equal("ND5", 0, 2);
    o.opponentCar = "E46";
    o.opponentStage = 3;
    SimBattleResult r;
    std::string error;
    ASSERT_TRUE(Run(o, r, error)) << error;
    EXPECT_GT(r.opponentPR, r.playerPR * 1.3);
    EXPECT_GT(r.botDragSeconds, 1.0f);
    EXPECT_GT(r.highestSteeringDrag, 0.0f);
    // The cap of the drag, grown for the rival's quick car.
    const GameAssets& game = runner->game().game();
    const CarSpecs* specs = game.cars.carList.FindCarSpecs("E46");
    ASSERT_NE(specs, nullptr);
    const CarSetupState rival(*specs, 3);
    const float cap = game.highwayBattles->botAiConfig.SteeringDragMaxFor(
        static_cast<float>(rival.PeakPower) / static_cast<float>(rival.Weight));
    EXPECT_GT(cap, game.highwayBattles->botAiConfig.SteeringDragMax);
    EXPECT_LE(r.highestSteeringDrag, cap + 1e-4f);
}

// Above the starter class a fully upgraded car still beats the weakest of its five rivals (0.75
// to 0.9 times its rating) in most battles, as the starter car does: the drag that holds back a
// leading bot grows with the bot car's power-to-weight, so the quick rivals of the higher classes
// cannot simply run away. (The self-driving player's car is held back by the same rule while it
// leads, so a stock car of these classes, heavier and slower to shift than the tuned lighter
// models it meets, wins only about half.) Each battle starts from a new game, as `sim battles`
// starts each from the save as booted.
TEST(HigherClassBattles, ACarBeatsItsWeakestRivalInMostBattles) {
    constexpr int kSeeds = 16;
    struct Entrant {
        const char* car;
        int stage;
    } entrants[] = {{"RX7", 3}, {"M4", 3}, {"GT500", 3}};  // A 602, S 736, R 881
    Log::SetMinimumLevel(LogLevel::Warning);
    for (const Entrant& entrant : entrants) {
        int wins = 0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            std::string error;
            auto runner = BattleRunner::Create(HeadlessOptions{}, error);
            ASSERT_NE(runner, nullptr) << error;
            BattleRequest request;
            request.playerCar = entrant.car;
            request.playerStage = entrant.stage;
            request.rival = 0;
            request.seed = static_cast<std::uint64_t>(seed);
            SimBattleResult result;
            ASSERT_TRUE(RunSimBattle(*runner, request, result, error)) << error;
            EXPECT_LT(result.opponentPR, result.playerPR) << entrant.car << " seed " << seed;
            wins += result.result == "win" ? 1 : 0;
        }
        EXPECT_GT(wins * 2, kSeeds) << entrant.car << " at stage " << entrant.stage << " won " << wins << " of "
                                    << kSeeds << " against rival 0";
    }
    Log::SetMinimumLevel(LogLevel::Info);
}

TEST_F(SimBattleTest, OptionsAreChecked) {
    std::string error;
    TrackHandle track;
    EXPECT_FALSE(runner->ResolveTrack("Nowhere", track, error));
    EXPECT_NE(error.find("Nowhere"), std::string::npos);
    EXPECT_NE(error.find("'Canyon Ring'"), std::string::npos) << "the known tracks are listed: " << error;
    BattleRequest o;
    o.playerCar = "NOPE";
    EXPECT_FALSE(runner->Validate(o, error));
    o = Equal("ND5", 4, 1);
    EXPECT_FALSE(runner->Validate(o, error));
    o = {};
    o.rival = 5;
    EXPECT_FALSE(runner->Validate(o, error));
    o = {};
    o.track.index = 99;
    EXPECT_FALSE(runner->Validate(o, error));
    // A track may be named by its battle scene too.
    ASSERT_TRUE(runner->ResolveTrack("HarborNightRun_Battle", track, error)) << error;
    EXPECT_EQ(runner->game().TrackNames().at(track.index), "Harbor Night Run");
}

/// Runs the game's command line and returns its exit status and standard output.
std::pair<int, std::string> RunStreetracer(const std::string& arguments) {
    test::TempFolder folder;
    const auto out = folder.Path() / "out.txt";
    const std::string command = std::string(SR_STREETRACER_EXE) + " --data-dir " +
                                (folder.Path() / "save").string() + " " + arguments + " > " + out.string() +
                                " 2>/dev/null";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST(SimBattleCommand, PrintsOneJsonObjectWithTheListedKeys) {
    const auto [status, out] = RunStreetracer(
        "sim battle --player-car ND5 --player-stage 1 --opponent-car AE86 --opponent-stage 3 --seed 5 "
        "--json");
    ASSERT_EQ(status, 0);
    std::size_t at = 0;
    for (const char* key :
         {"track", "seed", "player_car", "player_pr", "opponent_car", "opponent_pr", "result", "ended_by",
          "time_left_s", "player_hp", "opponent_hp", "distance_m", "player_score", "close_calls",
          "player_collisions", "bot_collisions", "simulated_s"}) {
        const std::size_t found = out.find(std::string("\"") + key + "\":", at);
        ASSERT_NE(found, std::string::npos) << key << " missing or out of order in " << out;
        at = found;
    }
    EXPECT_EQ(out.front(), '{');
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    EXPECT_NE(out.find("\"seed\":5,"), std::string::npos);
}

TEST(SimBattleCommand, TheSummaryReportsTheMeanRewardABattle) {
    const auto [status, out] = RunStreetracer("sim battles --count 2 --json");
    ASSERT_EQ(status, 0);
    const auto summary = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << out;
    ASSERT_TRUE(summary.contains("mean_reward_cash") && summary.contains("mean_reward_xp")) << out;
    // Every battle pays experience; cash comes in whole hundreds, so two battles average to fifties.
    EXPECT_GT(summary["mean_reward_xp"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(std::fmod(summary["mean_reward_cash"].get<double>(), 50.0), 0.0);
    EXPECT_EQ(summary["wins"].get<int>() > 0, summary["mean_reward_cash"].get<double>() > 0.0) << out;
}

TEST(SimBattleCommand, TheSummaryIsTheSameWhateverTheNumberOfJobs) {
    // Five battles on one thread and on four: the same figures to the last digit, the wall time aside.
    auto withoutWallTime = [](std::string out) {
        const std::size_t wall = out.find(",\"wall_s\":");
        return wall == std::string::npos ? out : out.substr(0, wall);
    };
    const auto [oneStatus, one] = RunStreetracer("--seed 3 sim battles --count 5 --jobs 1 --json");
    const auto [fourStatus, four] = RunStreetracer("--seed 3 sim battles --count 5 --jobs 4 --json");
    ASSERT_EQ(oneStatus, 0);
    ASSERT_EQ(fourStatus, 0);
    EXPECT_NE(one.find("\"count\":5,"), std::string::npos) << one;
    EXPECT_EQ(withoutWallTime(one), withoutWallTime(four));
}

TEST(SimBattleCommand, BadOptionsAreUsageErrors) {
    for (const char* arguments : {"sim battle --track Atlantis", "sim battle --player-car XYZ",
                                  "sim battle --player-car ND5 --player-stage 4", "sim battles --count 0",
                                  "sim battles --track Atlantis --count 2", "sim battles --count 2 --jobs 0",
                                  "sim battle --opponent-car ND5 --rival 2", "sim battle --frobnicate"}) {
        EXPECT_EQ(RunStreetracer(arguments).first, 2) << arguments;
    }
}

/// Every file of a folder with its bytes, to tell whether anything changed.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// A simulation only reads the player's save: sound or damaged, the store and its
// folder stay exactly as they were.
TEST(SimBattleCommand, NeverChangesThePlayersStore) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& file)> make;
    };
    const Case cases[] = {
        {"sound save in rollback-journal mode",
         [](const std::filesystem::path& file) {
             {
                 PrefStore store(file);
                 store.SetInt("saveFileVersion", 2);
                 store.SetString("allUserCarsNames", "ND5");
                 store.SetString("CurrentCarID", "ND5");
             }
             // As an older build or a tool may leave it: opening it for writing would switch it to WAL.
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"damaged save",
         [](const std::filesystem::path& file) { std::ofstream(file) << std::string(5000, '#'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        c.make(PrefStore::FileIn(folder.Path()));
        const auto before = Snapshot(folder.Path());
        const std::string command = std::string(SR_STREETRACER_EXE) + " --data-dir " + folder.Path().string() +
                                    " sim battle --seed 2 > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_TRUE(Snapshot(folder.Path()) == before) << "a file was changed, added or moved";
    }
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

/// Every key of a save and its value as text.
std::map<std::string, std::string> SaveContents(const std::filesystem::path& dataDir) {
    PrefStore store(PrefStore::FileIn(dataDir));
    std::map<std::string, std::string> contents;
    for (const std::string& key : store.Keys()) contents[key] = store.GetString(key);
    return contents;
}

TEST(SimBattleCommand, RacesFromTheSaveButLeavesItAsItWas) {
    test::TempFolder folder;
    const std::string dataDir = (folder.Path() / "save").string();
    ASSERT_EQ(RunCommandLine({"--data-dir", dataDir, "boot"}), kExitOk);
    {
        PrefStore save(PrefStore::FileIn(dataDir));
        save.SetInt(MeetupManager::kRivalIndexKey, 4);  // the strongest rival
    }
    const auto before = SaveContents(dataDir);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"sim", "battle", "--player-car", "E46", "--player-stage", "3"},
          std::vector<std::string>{"sim", "battles", "--count", "2"},
          std::vector<std::string>{"--headless", "race", "--car", "ND5"}}) {
        ::testing::internal::CaptureStdout();
        std::vector<std::string> line = {"--data-dir", dataDir};
        line.insert(line.end(), command.begin(), command.end());
        EXPECT_EQ(RunCommandLine(line), kExitOk) << command[1];
        ::testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(SaveContents(dataDir), before) << "a headless battle changed the real save";

    // The save's rival is the one raced: rival 4 of the new game's car, not the first rival.
    auto runAgainst = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> line = {"--data-dir", dataDir, "--seed", "3", "sim", "battle", "--json"};
        line.insert(line.end(), extra.begin(), extra.end());
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(RunCommandLine(line), kExitOk);
        return ::testing::internal::GetCapturedStdout();
    };
    EXPECT_EQ(runAgainst({}), runAgainst({"--rival", "4"}));
    EXPECT_NE(runAgainst({}), runAgainst({"--rival", "0"}));
}

}  // namespace
}  // namespace sr
