/*
 * Counts a cup's bets and championships in its linked state, stores them through the manager and
 * then notifies listeners. Both methods need the links made at boot; without them they log an
 * error and change nothing.
 */
#include "tournament/TournamentCupData.h"

#include "platform/core/Log.h"
#include "tournament/TournamentManager.h"

namespace sr {

void TournamentCupData::PlaceBet() {
    if (currentState == nullptr || tournamentManager == nullptr) {
        Log::Errorf("TournamentCupData {}: PlaceBet before the cup was linked at boot", cupId);
        return;
    }
    currentState->cupBetsCount += 1;
    tournamentManager->Save();
    tournamentManager->TournamentBetPlaced.Invoke(cashBet, cupId);
}

void TournamentCupData::AddWin() {
    if (currentState == nullptr || tournamentManager == nullptr) {
        Log::Errorf("TournamentCupData {}: AddWin before the cup was linked at boot", cupId);
        return;
    }
    currentState->cupWinsCount += 1;
    tournamentManager->Save();
    // Sent after the increment, so a first win after two bets arrives as 1, 2.
    tournamentManager->TournamentWin.Invoke(currentState->cupWinsCount, currentState->cupBetsCount, cupId);
}

}  // namespace sr
