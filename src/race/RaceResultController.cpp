#include "race/RaceResultController.h"

#include "platform/core/Log.h"

namespace sr {

void RaceResultController::EndRace(bool isWin, bool byCrash, int playerScore) {
    ++endRaceCalls;
    if (result) {
        Log::Warning("RaceResultController: a second result for one battle is ignored");
        return;
    }
    result = Result{isWin, byCrash, playerScore};
    Log::Infof("Race ended: {} (score {})", isWin ? "win" : (byCrash ? "crash" : "lose"), playerScore);
    if (isTournament) SettleTournament(isWin);
}

void RaceResultController::SettleTournament(bool isWin) {
    if (tournamentManager == nullptr || creditsData == nullptr || diamondsData == nullptr) {
        Log::Error("RaceResultController: a tournament battle without its manager or wallets");
        return;
    }
    tournamentOutcome = tournamentManager->SettleBattle(isWin, *creditsData, *diamondsData);
}

}  // namespace sr
