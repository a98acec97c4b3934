/*
 * Runs a free drive one frame at a time and ends it through the match controller once the scene
 * clock reaches the requested stop time. The run counts as finished when the results controller
 * holds a result, and from then on `Outcome` takes the score from that result instead of the live
 * event counters.
 */
#include "app/RunningFreeDrive.h"

#include "app/RunningFreeDriveParts.h"

#include "freedrive/CloseCallComboManager.h"
#include "freedrive/DrivingEventsManager.h"
#include "race/FreeDriveMatchController.h"
#include "race/FreeDriveSessionController.h"
#include "race/FreestyleResultController.h"

namespace sr {

RunningFreeDrive::RunningFreeDrive(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
RunningFreeDrive::~RunningFreeDrive() = default;

void RunningFreeDrive::Step() {
    parts_->engine->RunFrames(1);
    // The limit is tested after the frame has run, so the frame that crosses it still counts: with
    // a limit of 60 s, a frame ending at 60.01 s is played in full. A run that already has a
    // result is not ended again.
    if (!Finished() && sceneTime() >= parts_->stopAfter) parts_->match->PlayerEndRace();
}

bool RunningFreeDrive::Finished() const { return parts_->results->result.has_value(); }

float RunningFreeDrive::sceneTime() const { return parts_->engine->time().time() - parts_->sceneStart; }

FreeDriveOutcome RunningFreeDrive::Outcome() const {
    const Parts& p = *parts_;
    FreeDriveOutcome outcome = p.started;
    outcome.simulated = sceneTime();
    outcome.endReason = p.match->endReason();
    outcome.distance = p.events->totalMetersDriven;
    outcome.score = p.events->GetTotalScore();
    if (p.events->comboManager) {
        outcome.closeCalls = p.events->comboManager->closeCallsScored;
        outcome.collisions = p.events->comboManager->hitsTaken;
    }
    // The recorded result replaces the live score set above; before it exists, `hpUsed` keeps its
    // starting value.
    if (p.results->result) {
        outcome.score = p.results->result->playerScore;
        outcome.hpUsed = p.results->result->playerHpUsed;
    }
    outcome.rewardXp = p.results->rewardXp;
    outcome.rewardCash = p.results->rewardCash;
    return outcome;
}

Engine& RunningFreeDrive::engine() { return *parts_->engine; }
Scene& RunningFreeDrive::scene() { return parts_->engine->scenes().activeScene(); }
FreeDriveSessionController& RunningFreeDrive::session() { return *parts_->session; }
FreeDriveMatchController& RunningFreeDrive::match() { return *parts_->match; }
FreestyleResultController& RunningFreeDrive::results() { return *parts_->results; }
DrivingEventsManager& RunningFreeDrive::events() { return *parts_->events; }

}  // namespace sr
