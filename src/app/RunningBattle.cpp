/*
 * Steps a battle that has already been set up, decides when it is over and sums up its outcome.
 * Each step runs one engine frame, and the game's own controllers change the state that is read
 * here. Two clocks are kept apart: scaled scene time bounds the battle, while real scene time goes
 * on when the game is frozen.
 */
#include "app/RunningBattle.h"

#include "app/RunningBattleParts.h"
#include "race/HighwayBattleMatchController.h"
#include "race/HighwayBattleSessionController.h"

namespace sr {

const char* BattleEndName(BattleEnd end) {
    switch (end) {
        case BattleEnd::Timeout:
            return "timeout";
        case BattleEnd::OpponentHP:
            return "opponent_hp";
        case BattleEnd::PlayerHP:
            return "player_hp";
        case BattleEnd::Crash:
            return "crash";
        case BattleEnd::GiveUp:
            return "give_up";
        // `None` leaves the switch and gives the empty string, as would a value outside the enum.
        // With no default case, compilers can warn about an enumerator added later.
        case BattleEnd::None:
            break;
    }
    return "";
}

// The match start plus its full length, with one second to spare for the result to arrive.
const float RunningBattle::kLongestBattle =
    HighwayBattleSessionController::kMatchStartsAt + HighwayBattleMatchController::kMatchTime + 1.0f;

RunningBattle::RunningBattle(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
RunningBattle::~RunningBattle() = default;

void RunningBattle::Step() { parts_->engine->RunFrames(1); }

// The time limit ends a caller's loop even if no result is ever set.
bool RunningBattle::Finished() const {
    return parts_->results->result.has_value() || sceneTime() >= kLongestBattle;
}

float RunningBattle::sceneTime() const { return parts_->engine->time().time() - parts_->sceneStart; }
float RunningBattle::realSceneTime() const {
    return parts_->engine->time().unscaledTime() - parts_->realSceneStart;
}

BattleOutcome RunningBattle::Outcome() const {
    const Parts& p = *parts_;
    // Starts from the values recorded at the start, so fields not overwritten below keep them.
    // Before a result exists, that includes the result, score and rewards.
    BattleOutcome outcome = p.started;
    outcome.simulated = sceneTime();
    if (p.results->result) {
        // A win is tested first, so `byCrash` only tells the two kinds of loss apart.
        outcome.result = p.results->result->isWin ? "win" : (p.results->result->byCrash ? "crash" : "lose");
        outcome.playerScore = p.results->result->playerScore;
        outcome.rewardXp = p.results->rewardXp;
        outcome.rewardCash = p.results->rewardCash;
        outcome.rewardGems = p.results->rewardGems;
    }
    outcome.endedBy = BattleEndName(p.match->endedBy);
    // The last frame can step past zero: an `endTime` of -0.01 is reported as 0.
    outcome.timeLeft = std::max(p.match->endTime, 0.0f);
    outcome.playerHP = p.match->PlayerHP;
    outcome.opponentHP = p.match->OpponentHP;
    outcome.distance = p.events->totalMetersDriven;
    // Without a combo manager the two counts keep their starting values.
    if (p.events->comboManager) {
        outcome.closeCalls = p.events->comboManager->closeCallsScored;
        outcome.playerCollisions = p.events->comboManager->hitsTaken;
    }
    return outcome;
}

Engine& RunningBattle::engine() { return *parts_->engine; }
Scene& RunningBattle::scene() { return parts_->engine->scenes().activeScene(); }
const TrackDefinition& RunningBattle::track() const { return *parts_->track; }
const BuiltRoad& RunningBattle::road() const { return *parts_->road; }
HighwayBattleSessionController& RunningBattle::session() { return *parts_->session; }
HighwayBattleMatchController& RunningBattle::match() { return *parts_->match; }
RaceResultController& RunningBattle::results() { return *parts_->results; }
DrivingEventsManager& RunningBattle::events() { return *parts_->events; }
AiPerformanceController& RunningBattle::balancing() { return *parts_->balancing; }

}  // namespace sr
