#include "race/RaceResultController.h"

#include "platform/core/Log.h"

namespace sr {

void RaceResultController::EndRace(bool isWin, bool byCrash, int playerScore) {
    ++endRaceCalls;
    result = Result{isWin, byCrash, playerScore};
    Log::Infof("Race ended: {} (score {})", isWin ? "win" : (byCrash ? "crash" : "lose"), playerScore);
}

}  // namespace sr
