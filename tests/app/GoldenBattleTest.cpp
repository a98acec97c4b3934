// Pins the outcome of a few headless battles of a new game, so that a change of the
// battle's behaviour shows up here, not only as a difference between two runs.
//
// When a change is meant to alter the battles (tuning, physics, rules), update the
// expected lines deliberately: run the command of the case's comment on the new
// build, e.g.
//   streetracer --data-dir $(mktemp -d) --seed 1 sim battle --track "Midday Highway" --json
// and paste its line, and say in the commit why the battles changed.

#include <gtest/gtest.h>

#include <string>

#include "app/BattleRunner.h"
#include "app/SimBattle.h"
#include "platform/core/Log.h"

namespace sr {
namespace {

struct GoldenCase {
    const char* name;
    const char* track;
    std::uint64_t seed;
    BattleRequest request;  ///< everything but the track and the seed
    const char* json;       ///< `sim battle --json` of the case
};

BattleRequest Cars(const char* player, int playerStage, const char* opponent, int opponentStage) {
    BattleRequest request;
    request.playerCar = player;
    request.playerStage = playerStage;
    request.opponentCar = opponent;
    request.opponentStage = opponentStage;
    return request;
}

BattleRequest Rival(int rival) {
    BattleRequest request;
    request.rival = rival;
    return request;
}

class GoldenBattle : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenBattle, SeedGivesTheBattleItAlwaysGave) {
    const GoldenCase& golden = GetParam();
    Log::SetMinimumLevel(LogLevel::Warning);
    std::string error;
    // A runner of its own: the battles before it would have moved the win-rate state.
    auto runner = BattleRunner::Create(HeadlessOptions{}, error);
    ASSERT_NE(runner, nullptr) << error;
    BattleRequest request = golden.request;
    request.seed = golden.seed;
    ASSERT_TRUE(runner->ResolveTrack(golden.track, request.track, error)) << error;
    SimBattleResult result;
    ASSERT_TRUE(RunSimBattle(*runner, request, result, error)) << error;
    Log::SetMinimumLevel(LogLevel::Info);
    EXPECT_EQ(SimBattleResultJson(result), golden.json);
}

INSTANTIATE_TEST_SUITE_P(
    NewGame, GoldenBattle,
    ::testing::Values(
        // --seed 1 sim battle --track "Midday Highway" --json
        GoldenCase{
            "MiddayHighwaySeed1",
            "Midday Highway",
            1,
            {},
            R"({"track":"Midday Highway","seed":1,"player_car":"ND5","player_pr":217,"opponent_car":"AE86",)"
            R"("opponent_pr":170,"result":"win","ended_by":"opponent_hp","time_left_s":76.50,"player_hp":1000.0,)"
            R"("opponent_hp":-0.7,"distance_m":1060.8,"player_score":3487,"close_calls":2,"player_collisions":0,)"
            R"("bot_collisions":0,"simulated_s":28.52})"},
        // --seed 42 sim battle --track "Canyon Ring" --json
        GoldenCase{
            "CanyonRingSeed42",
            "Canyon Ring",
            42,
            {},
            R"({"track":"Canyon Ring","seed":42,"player_car":"ND5","player_pr":217,"opponent_car":"ND5",)"
            R"("opponent_pr":174,"result":"win","ended_by":"opponent_hp","time_left_s":75.80,"player_hp":1000.0,)"
            R"("opponent_hp":-1.1,"distance_m":1131.6,"player_score":3394,"close_calls":0,"player_collisions":0,)"
            R"("bot_collisions":0,"simulated_s":29.22})"},
        // --seed 5 sim battle --track "Canyon Ring" --rival 4 --json
        GoldenCase{
            "CanyonRingStrongestRival", "Canyon Ring", 5, Rival(4),
            R"({"track":"Canyon Ring","seed":5,"player_car":"ND5","player_pr":217,"opponent_car":"ND",)"
            R"("opponent_pr":244,"result":"win","ended_by":"opponent_hp","time_left_s":55.19,"player_hp":791.8,)"
            R"("opponent_hp":-0.3,"distance_m":2367.0,"player_score":8248,"close_calls":6,"player_collisions":0,)"
            R"("bot_collisions":0,"simulated_s":49.84})"},
        // --seed 5 sim battle --track "Harbor Night Run" --player-car M1 --player-stage 0
        //   --opponent-car GT500 --opponent-stage 2 --json
        GoldenCase{
            "HarborNightRunOutclassed", "Harbor Night Run", 5, Cars("M1", 0, "GT500", 2),
            R"({"track":"Harbor Night Run","seed":5,"player_car":"M1","player_pr":297,"opponent_car":"GT500",)"
            R"("opponent_pr":759,"result":"lose","ended_by":"player_hp","time_left_s":83.14,"player_hp":-0.3,)"
            R"("opponent_hp":1000.0,"distance_m":843.6,"player_score":2530,"close_calls":0,"player_collisions":0,)"
            R"("bot_collisions":0,"simulated_s":21.88})"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sr
