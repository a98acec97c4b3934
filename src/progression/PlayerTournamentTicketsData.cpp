/*
 * Keeps the ticket count in memory and writes it to the store after every add or spend. Load the
 * stored count before the first change, or that change overwrites it with one based on the default
 * 0.
 */
#include "progression/PlayerTournamentTicketsData.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"

namespace sr {

void PlayerTournamentTicketsData::AddPlayerTournamentsTickets(int amount) {
    // Tickets above the cap are lost: 8 plus 5 with a cap of 10 stores 10.
    playerTournamentsTickets = std::min(playerTournamentsTickets + amount, MaxPlayerTickets);
    SavePlayersTournamentsTicketsToServer();
}

void PlayerTournamentTicketsData::SpendPlayerTournamentsTickets(int amount) {
    playerTournamentsTickets -= amount;
    // Overspending is not refused: spending 5 of 3 logs the error and stores 0, so callers check
    // the count beforehand if it matters.
    if (playerTournamentsTickets < 0) {
        Log::Error("PlayerTournamentTocketsData tickets amount lower than 0!");
        playerTournamentsTickets = 0;
    }
    SavePlayersTournamentsTicketsToServer();
}

void PlayerTournamentTicketsData::InitializePlayersTournamentsTicketsFromStore() {
    playerTournamentsTickets = store_.GetInt(StoreKey, playerTournamentsTickets);
}

void PlayerTournamentTicketsData::SavePlayersTournamentsTicketsToServer() {
    store_.SetInt(StoreKey, playerTournamentsTickets);
}

}  // namespace sr
