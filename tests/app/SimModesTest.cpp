#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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

/// A car entering a cup: none for the car as the new game has it (the starter, 217).
struct CupEntrant {
    std::optional<std::string> car;
    int stage = 0;
};

struct CupBalanceCase {
    const char* name;
    const char* cupId;    ///< the cup the entrants' class leads them to
    CupEntrant meant;     ///< a car the cup is meant for, fully upgraded
    CupEntrant low;       ///< a car at the bottom of the cup's classes
    int meantAtLeast;     ///< champion on at least this many of the seeds
    int lowAtMost;        ///< and the low car on at most this many
};

constexpr int kCupSeeds = 20;

/// Champion runs of `entrant` over seeds 1..kCupSeeds, each on a new game's save (as the command
/// line runs them), four at a time; `failures` gets what went wrong.
int CupChampions(const CupEntrant& entrant, const std::string& cupId, std::vector<std::string>& failures) {
    std::atomic<int> next{1}, champions{0};
    std::mutex failuresLock;
    const auto fail = [&](std::string why) {
        std::lock_guard lock(failuresLock);
        failures.push_back(std::move(why));
    };
    const auto race = [&] {
        for (int seed = next++; seed <= kCupSeeds; seed = next++) {
            std::string error;
            auto runner = BattleRunner::Create(HeadlessOptions{}, error);
            TournamentRequest request;
            request.seed = static_cast<std::uint64_t>(seed);
            request.playerCar = entrant.car;
            request.playerStage = entrant.stage;
            TournamentOutcome outcome;
            if (runner == nullptr || !runner->RunTournament(request, outcome, error)) {
                fail("seed " + std::to_string(seed) + ": " + error);
            } else if (outcome.cupId != cupId) {
                fail("seed " + std::to_string(seed) + " entered " + outcome.cupId);
            } else if (outcome.champion) {
                ++champions;
            }
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < 4; ++t) helpers.emplace_back(race);
    race();
    for (std::thread& helper : helpers) helper.join();
    return champions;
}

class CupBalance : public ::testing::TestWithParam<CupBalanceCase> {
protected:
    void SetUp() override { Log::SetMinimumLevel(LogLevel::Warning); }
    void TearDown() override { Log::SetMinimumLevel(LogLevel::Info); }
};

// Each cup's rating range sets how strong its opponents are against the cars that enter it (the
// FINAL is drawn from the entrant's own rating up, or from just below the range's top for an
// entrant above it): a car the cup is meant for, fully upgraded, becomes champion on a good share
// of seeds, a car at the bottom of the cup's classes seldom. A change to a range, the catalogue or
// the battles that upsets this shows here.
TEST_P(CupBalance, ACarTheCupIsMeantForWinsItOftenACarAtTheBottomSeldom) {
    const CupBalanceCase& c = GetParam();
    std::vector<std::string> failures;
    const int meant = CupChampions(c.meant, c.cupId, failures);
    const int low = CupChampions(c.low, c.cupId, failures);
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    EXPECT_GE(meant, c.meantAtLeast) << "the car the cup is meant for won " << meant << " of " << kCupSeeds;
    EXPECT_LE(low, c.lowAtMost) << "the car at the bottom won " << low << " of " << kCupSeeds;
}

INSTANTIATE_TEST_SUITE_P(
    ShippedCups, CupBalance,
    ::testing::Values(
        // The starter at PRO (280) wins the first cup on most seeds, as the new game has it (217) on fewer than half.
        CupBalanceCase{"LightCup", "LightCup", {"ND5", 3}, {std::nullopt, 0}, 11, 9},
        // A fully upgraded class B car (551) against a stock class C car (429).
        CupBalanceCase{"SemiProCup", "SemiProCup", {"EVOX", 3}, {"E92", 0}, 7, 6},
        // A fully upgraded class R car (881) against the first car of class S (710, every part at PRO).
        CupBalanceCase{"ProLeague", "ProLeague", {"GT500", 3}, {"E92", 3}, 7, 6}),
    [](const ::testing::TestParamInfo<CupBalanceCase>& info) { return std::string(info.param.name); });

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
