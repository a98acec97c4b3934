#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "tournament/TournamentManager.h"

namespace sr {

class WalletData;

/// Receives the outcome of a battle. It records the result and, in a
/// tournament battle, moves the cup run on (and pays its champion); the
/// results screen, the battle rewards and the rest of the progress come with
/// the results screen.
class RaceResultController : public Component {
public:
    struct Result {
        bool isWin = false;
        bool byCrash = false;
        int playerScore = 0;
    };

    /// Called once per battle by the match controller.
    void EndRace(bool isWin, bool byCrash, int playerScore);

    bool isTournament = false;                       ///< the battle is a tournament battle
    TournamentManager* tournamentManager = nullptr;  ///< the run a tournament battle belongs to
    WalletData* creditsData = nullptr;               ///< cash wallet (the champion's reward)
    WalletData* diamondsData = nullptr;              ///< gem wallet

    std::optional<Result> result;  ///< the battle's outcome, once it has ended
    /// What a tournament battle's result did to the run (settled once, with the result).
    std::optional<TournamentBattleOutcome> tournamentOutcome;
    int endRaceCalls = 0;  ///< EndRace calls received; 1 after a proper battle

private:
    void SettleTournament(bool isWin);
};

}  // namespace sr
