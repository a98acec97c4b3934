#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/BattleRunner.h"
#include "app/BootedGame.h"
#include "scenes/GameAssets.h"
#include "app/CommandLine.h"
#include "app/SimModesCommand.h"
#include "platform/core/Log.h"
#include "platform/store/TempFolder.h"
#include "race/FreestyleResultController.h"
#include "support/LocalHttpServer.h"
#include "tournament/TournamentManager.h"

namespace sr {
namespace {

/// The headless free drives and cups, each on a fresh runner (a new game's save) as the command line runs them.
class SimModesTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetMinimumLevel(LogLevel::Warning); }
    void TearDown() override { Log::SetMinimumLevel(LogLevel::Info); }
    static std::unique_ptr<BattleRunner> NewGame() {
        std::string error;
        auto runner = BattleRunner::Create(HeadlessOptions{}, error);
        EXPECT_NE(runner, nullptr) << error;
        return runner;
    }
};

TEST_F(SimModesTest, AFreeDriveEndsByTheRulesPaysItsScoreAndRepeatsForItsSeed) {
    FreeDriveRequest request;
    request.seed = 11;
    request.stopAfter = 40.0f;
    std::string first;
    for (int run = 0; run < 2; ++run) {
        auto runner = NewGame();
        ASSERT_NE(runner, nullptr);
        FreeDriveOutcome outcome;
        std::string error;
        ASSERT_TRUE(runner->RunFreeDrive(request, outcome, error)) << error;
        if (outcome.endReason == "stopped") {
            EXPECT_NEAR(outcome.simulated, 40.0f, 0.05f);
            EXPECT_LT(outcome.hpUsed, 100);
        } else {
            ASSERT_EQ(outcome.endReason, "crash");
            EXPECT_EQ(outcome.hpUsed, 100);
        }
        EXPECT_GT(outcome.distance, 500.0f);
        EXPECT_GE(outcome.score, static_cast<int>(outcome.distance * 3.0f) - 1);  // distance points at least
        EXPECT_EQ(outcome.rewardXp, FreestyleResultController::ExperienceForScore(1.0f, outcome.score));
        const std::string json = FreeDriveOutcomeJson(outcome);
        if (run == 0) first = json;
        else EXPECT_EQ(json, first) << "the same seed drove differently";
    }
}

TEST_F(SimModesTest, ACupTakesItsBetRacesUntilTheRunEndsAndPaysOnlyTheChampion) {
    std::string first;
    for (int run = 0; run < 2; ++run) {
        auto runner = NewGame();
        ASSERT_NE(runner, nullptr);
        TournamentRequest request;
        request.seed = 5;
        request.playerCar = "ND5";
        request.playerStage = 3;
        TournamentOutcome outcome;
        std::string error;
        ASSERT_TRUE(runner->RunTournament(request, outcome, error)) << error;
        EXPECT_EQ(outcome.cupId, "LightCup");
        EXPECT_EQ(outcome.cashBefore, 25000);
        ASSERT_GE(outcome.battles.size(), 1u);
        ASSERT_LE(outcome.battles.size(), 3u);
        // Every battle but the last was won; the last decides.
        for (std::size_t i = 0; i + 1 < outcome.battles.size(); ++i) EXPECT_EQ(outcome.battles[i].result, "win");
        EXPECT_EQ(outcome.champion, outcome.battles.size() == 3 && outcome.battles.back().result == "win");
        EXPECT_EQ(outcome.cashAfter, outcome.cashBefore - outcome.cashBet + outcome.cashReward);
        EXPECT_EQ(outcome.cashReward, outcome.champion ? 9000 : 0);
        // The opponents never get weaker from stage to stage.
        for (std::size_t i = 1; i < outcome.battles.size(); ++i)
            EXPECT_GE(outcome.battles[i].opponentPR, outcome.battles[i - 1].opponentPR);
        TournamentManager& tournament = runner->game().game().tournamentManager;
        EXPECT_FALSE(tournament.isTournamentActive());
        EXPECT_EQ(tournament.FindCup("LightCup")->currentState->cupBetsCount, 1);
        EXPECT_EQ(tournament.FindCup("LightCup")->currentState->cupWinsCount, outcome.champion ? 1 : 0);
        const std::string json = TournamentOutcomeJson(outcome);
        if (run == 0) first = json;
        else EXPECT_EQ(json, first) << "the same seed raced a different cup";
    }
}

// The first cup's balance: the starter car with every part at PRO wins the Light Cup on most
// seeds, the starter as a new game has it on fewer than half. The cup's rating range sets this
// (the FINAL is drawn from the entrant's own rating up, or from just below the range's top for an
// entrant above it), so a change to the range or the catalogue that upsets it shows here.
TEST_F(SimModesTest, TheTunedStarterCarWinsTheFirstCupOnMostSeedsTheStockOneOnFewerThanHalf) {
    constexpr int kSeeds = 20;
    struct Entrant {
        const char* name;
        std::optional<std::string> car;  ///< none: the new game's starter car as stored
        int stage;
    };
    int champions[2] = {0, 0};
    const Entrant entrants[2] = {{"stock starter", std::nullopt, 0}, {"starter at PRO", "ND5", 3}};
    // The seeds still to race cannot change a verdict that more than half of them already
    // decided (the stock car out more than kSeeds / 2 times, the tuned one champion as often):
    // the checks below hold or fail exactly as they would after all of them.
    const auto decided = [&](int e, int raced) {
        return e == 0 ? (raced - champions[0]) * 2 > kSeeds : champions[1] * 2 > kSeeds;
    };
    for (int e = 0; e < 2; ++e) {
        for (int seed = 1; seed <= kSeeds && !decided(e, seed - 1); ++seed) {
            auto runner = NewGame();
            ASSERT_NE(runner, nullptr);
            TournamentRequest request;
            request.seed = static_cast<std::uint64_t>(seed);
            request.playerCar = entrants[e].car;
            request.playerStage = entrants[e].stage;
            TournamentOutcome outcome;
            std::string error;
            ASSERT_TRUE(runner->RunTournament(request, outcome, error)) << entrants[e].name << ": " << error;
            ASSERT_EQ(outcome.cupId, "LightCup") << entrants[e].name;
            champions[e] += outcome.champion ? 1 : 0;
        }
    }
    EXPECT_LT(champions[0] * 2, kSeeds) << "the stock starter won " << champions[0] << " of " << kSeeds;
    EXPECT_GT(champions[1] * 2, kSeeds) << "the starter at PRO won " << champions[1] << " of " << kSeeds;
}

TEST_F(SimModesTest, BadArgumentsExitWithUsageNamingTheArgument) {
    const std::vector<std::vector<std::string>> bad = {
        {"sim", "freedrive", "--seconds", "0"},      {"sim", "freedrive", "--stage", "2"},
        {"sim", "freedrive", "--stage", "4", "--car", "ND5"}, {"sim", "freedrive", "--cup", "LightCup"},
        {"sim", "freedrive", "--car", "NOPE"},       {"sim", "freedrive", "--track", "Nowhere"},
        {"sim", "tournament", "--cup", "Nope"},      {"sim", "tournament", "--cup", "ProLeague"},
        {"sim", "tournament", "--seconds", "10"},    {"sim", "tournament", "--track"},
    };
    test::TempFolder data;
    for (std::vector<std::string> args : bad) {
        const std::string line = args[1] + " " + args[2];
        args.insert(args.begin(), {"--data-dir", data.Path().string()});
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunCommandLine(args), kExitUsage) << line;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(args[4]), std::string::npos) << line << ": " << err;
    }
}

TEST_F(SimModesTest, ARemoteDocumentTunesTheRunAsInTheGame) {
    // The document doubles the points a metre driven is worth; the drive itself is the same.
    testing::LocalHttpServer server;
    server.server().Get("/config.json", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"rewards":{"Dst":6000}})", "application/json");
    });
    server.Start();
    FreeDriveRequest request;
    request.seed = 4;
    request.stopAfter = 20.0f;
    const auto drive = [&](std::optional<std::string> url) {
        HeadlessOptions options;
        options.remoteConfigUrl = std::move(url);
        std::string error;
        auto runner = BattleRunner::Create(options, error);
        EXPECT_NE(runner, nullptr) << error;
        FreeDriveOutcome outcome;
        if (runner != nullptr) {
            EXPECT_TRUE(runner->RunFreeDrive(request, outcome, error)) << error;
        }
        return outcome;
    };
    const FreeDriveOutcome authored = drive(std::nullopt);
    const FreeDriveOutcome tuned = drive(server.Url("/config.json"));
    const FreeDriveOutcome unreachable = drive("http://127.0.0.1:" + std::to_string(testing::UnusedLocalPort()) + "/");
    ASSERT_GT(authored.distance, 100.0f);
    EXPECT_FLOAT_EQ(tuned.distance, authored.distance);
    EXPECT_GE(tuned.score, authored.score + static_cast<int>(authored.distance * 3.0f) - 2);
    EXPECT_EQ(FreeDriveOutcomeJson(unreachable), FreeDriveOutcomeJson(authored)) << "no answer: the built-in values";

    // The test road has no settings to tune: the address is refused, not silently dropped.
    test::TempFolder data;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunCommandLine({"--data-dir", data.Path().string(), "--remote-config", server.Url("/config.json"), "sim",
                              "drive", "--car", "ND5"}),
              kExitUsage);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("--remote-config"), std::string::npos);
}

}  // namespace
}  // namespace sr
