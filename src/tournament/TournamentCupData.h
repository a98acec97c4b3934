#pragma once

#include <string>

namespace sr {

class TournamentManager;
struct TournamentCupState;

/// One cup as it is authored: its bet, its champion's rewards and the rating
/// range its opponents are drawn from, linked at boot to its stored counters.
class TournamentCupData {
public:
    std::string cupId;               ///< identifier; key of its stored state
    std::string title;               ///< the name the menus show ("LIGHT CUP")
    int cashBet = 0;                 ///< cash paid to enter
    int currentCashReward = 0;       ///< cash paid to the champion
    int currentDiamondReward = 0;    ///< gems paid to the champion
    int minPR = 0;                   ///< lowest opponent rating of the cup
    int maxPR = 0;                   ///< highest opponent rating of the cup
    int minClassIndex = 0;           ///< performance classes (0 = F .. 8 = X) whose cars may enter
    int maxClassIndex = 0;

    TournamentCupState* currentState = nullptr;      ///< linked at boot
    TournamentManager* tournamentManager = nullptr;  ///< set at boot

    /// One more bet counted on the cup, stored (the wallet is charged by the caller).
    void PlaceBet();
    /// One more championship counted on the cup, stored.
    void AddWin();
    void SetTournamentManager(TournamentManager* manager) { tournamentManager = manager; }

    /// True when a car of performance class `classIndex` fits the cup.
    bool AcceptsClass(int classIndex) const { return classIndex >= minClassIndex && classIndex <= maxClassIndex; }
};

}  // namespace sr
