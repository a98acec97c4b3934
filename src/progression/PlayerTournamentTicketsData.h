#pragma once

namespace sr {

class PrefStore;

/// The tournament ticket count, at most `MaxPlayerTickets`, stored under
/// "playerTournamentsTickets". No change notification.
class PlayerTournamentTicketsData {
public:
    static constexpr const char* StoreKey = "playerTournamentsTickets";

    explicit PlayerTournamentTicketsData(PrefStore& store) : store_(store) {}

    /// count = min(count + amount, MaxPlayerTickets), stored.
    void AddPlayerTournamentsTickets(int amount);
    /// count -= amount; below zero is logged as an error and becomes 0; stored.
    void SpendPlayerTournamentsTickets(int amount);
    /// count = the stored value, or the current count when none is stored.
    void InitializePlayersTournamentsTicketsFromStore();
    /// Stores the count (a local save, whatever the name says).
    void SavePlayersTournamentsTicketsToServer();

    int playerTournamentsTickets = 0;
    int MaxPlayerTickets = 10;

private:
    PrefStore& store_;
};

}  // namespace sr
