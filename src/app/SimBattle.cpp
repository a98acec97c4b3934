/*
 * Runs one battle with its checks tallied beside its outcome, and renders the finished result as
 * JSON or as readable text. The runner writes the outcome half of the result while a tally bound
 * to the same object watches the battle. Both renderers only read a result that has been filled,
 * so a caller looks at the returned flag first.
 */
#include "app/SimBattle.h"

#include <spdlog/fmt/fmt.h>

#include <nlohmann/json.hpp>

#include "app/BattleChecksTally.h"
#include "app/BattleRunner.h"

namespace sr {

bool RunSimBattle(BattleRunner& runner, const BattleRequest& request, SimBattleResult& result,
                  std::string& error, BattleObserver* extra) {
    // A reused result must be cleared before the tally is bound to it, or figures from an earlier
    // battle could mix with the new ones.
    result = SimBattleResult{};
    BattleChecksTally checks(result);
    BattleOutcome& outcome = result;
    if (extra != nullptr) return runner.Run(request, outcome, {&checks, extra}, error);
    return runner.Run(request, outcome, {&checks}, error);
}

namespace {
/// A JSON string, escaped by the JSON library.
std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(); }
}  // namespace

std::string SimBattleResultJson(const SimBattleResult& r) {
    // Fixed formatting (not the JSON library's shortest floats) so the text is the same on every machine.
    return fmt::format(
        "{{\"track\":{},\"seed\":{},\"player_car\":{},\"player_pr\":{},\"opponent_car\":{},"
        "\"opponent_pr\":{},\"result\":{},\"ended_by\":{},\"time_left_s\":{:.2f},\"player_hp\":{:.1f},"
        "\"opponent_hp\":{:.1f},\"distance_m\":{:.1f},\"player_score\":{},\"close_calls\":{},"
        "\"player_collisions\":{},\"bot_collisions\":{},\"simulated_s\":{:.2f}}}",
        Quoted(r.track), r.seed, Quoted(r.playerCar), r.playerPR, Quoted(r.opponentCar), r.opponentPR,
        Quoted(r.result), Quoted(r.endedBy), r.timeLeft, r.playerHP, r.opponentHP, r.distance, r.playerScore,
        r.closeCalls, r.playerCollisions, r.botCollisions, r.simulated);
}

std::string SimBattleResultText(const SimBattleResult& r) {
    // An empty result prints as "unfinished", and the road note appears only when a car left it.
    return fmt::format(
        "{} (seed {}): {} ({}), {:.1f} s left\n"
        "  player {} PR {}: {:.0f} HP, {:.0f} m, score {}, {} close calls, {} hits\n"
        "  rival  {} PR {}: {:.0f} HP, {} collisions with traffic\n"
        "  {:.2f} s simulated{}\n",
        r.track, r.seed, r.result.empty() ? "unfinished" : r.result, r.endedBy, r.timeLeft, r.playerCar,
        r.playerPR, r.playerHP, r.distance, r.playerScore, r.closeCalls, r.playerCollisions, r.opponentCar,
        r.opponentPR, r.opponentHP, r.botCollisions, r.simulated,
        r.carLeftRoad ? "; a car left the road" : "");
}

}  // namespace sr
