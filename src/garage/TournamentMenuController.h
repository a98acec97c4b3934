#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "race/GarageRaceHooks.h"

namespace sr {

class PlayerCarList;
class RaceLoader;
class TournamentButtonController;
class TournamentCupData;
class TournamentManager;
class WalletData;

/// The garage's tournaments menu: opens over the game-modes panel, offers each
/// cup to the current car by its performance class (the bet, or a change of
/// car), takes the bet and hands the run to the track selection, whose chosen
/// track's pre-race scene is then loaded.
class TournamentMenuController : public Component {
public:
    static constexpr const char* kMenuFlow = "UserFlow:TournamentMenu";
    static constexpr const char* kRaceFlow = "UserFlow:TournamentRace";  ///< a cup's race asked for
    static constexpr int kCupCount = 3;

    GameObject* GameModes = nullptr;
    GameObject* TournamentsMenu = nullptr;
    RaceLoader* raceLoader = nullptr;
    TournamentManager* tournamentManager = nullptr;
    WalletData* currentWallet = nullptr;
    PlayerCarList* playerCarList = nullptr;
    TournamentButtonController* LightCupController = nullptr;
    TournamentButtonController* SemiProController = nullptr;
    TournamentButtonController* ProLeagueController = nullptr;
    GarageRaceHooks hooks;  ///< the track selection and the user-flow counter

    int carPerformanceIndex = 0;  ///< class of the current car, 0 = F .. 8 = X
    bool isInitialized = false;

    /// Opens the menu: hides the game modes, shows the cups for the current car.
    void Initialize();
    /// Pays the cup's bet, starts its run and opens the track selection. Refused
    /// (logged) while a run is already in progress, so a bet is never taken twice.
    void StartTournament(TournamentCupData& cupData);
    /// Goes on with the run in progress: the track selection for its next battle.
    void ContinueTournament();
    /// The track selection's answer: the pre-race scene of the chosen track.
    void OnTrackSelected(const std::string& sceneName);

    /// Offers each cup to a car of performance class `classIndex`; a class above 8 changes no button.
    void ShowCupsForClass(int classIndex);

    void OnEnable() override;

private:
    void OpenTrackSelection();
    std::array<TournamentButtonController*, kCupCount> Buttons() const {
        return {LightCupController, SemiProController, ProLeagueController};
    }
};

}  // namespace sr
