/*
 * Matches the current car's class against the cups and takes a chosen cup through to its race.
 * Initialize works out the class and must run before OnEnable refreshes anything. From there
 * StartTournament or ContinueTournament prepares the run, OpenTrackSelection asks for a track, and
 * the answer comes back to OnTrackSelected, which sets the scene name and loads the race.
 */
#include "garage/TournamentMenuController.h"

#include "car/CarBalanceCalculationTools.h"
#include "car/PlayerCarList.h"
#include "garage/TournamentButtonController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "race/RaceLoader.h"
#include "tournament/TournamentCupData.h"
#include "tournament/TournamentManager.h"

namespace sr {

void TournamentMenuController::Initialize() {
    if (GameModes != nullptr) GameModes->SetActive(false);
    if (TournamentsMenu != nullptr) TournamentsMenu->SetActive(true);
    if (hooks.recordUserFlow) hooks.recordUserFlow(kMenuFlow);
    // Class 0 is used when there is no car list or no state for the current car.
    int classIndex = 0;
    if (playerCarList != nullptr) {
        if (auto state = playerCarList->GetCarSetupStateById(playerCarList->CurrentCarID()))
            classIndex = CarBalanceCalculationTools::CalculatePerformanceIndex(state->PerformanceRating);
    }
    ShowCupsForClass(classIndex);
    isInitialized = true;
}

// Reuses the class stored last, so a change of car needs Initialize or ShowCupsForClass.
void TournamentMenuController::OnEnable() {
    // A balance changed elsewhere shows at once.
    if (isInitialized) ShowCupsForClass(carPerformanceIndex);
}

void TournamentMenuController::ShowCupsForClass(int classIndex) {
    carPerformanceIndex = classIndex;
    if (tournamentManager != nullptr && tournamentManager->isTournamentActive()) {
        // A cup under way is finished before another is entered (its bet is paid already).
        for (TournamentButtonController* button : Buttons()) {
            // The comparison is of addresses, so the button must hold the same cup object as the
            // manager.
            if (button != nullptr) button->ShowRunInProgress(button->cupData == tournamentManager->CurrentCupData);
        }
        return;
    }
    // Class 8 still passes; 9 and above return with the buttons as they were.
    if (carPerformanceIndex > 8) return;
    for (TournamentButtonController* button : Buttons()) {
        if (button == nullptr || button->cupData == nullptr) continue;
        if (button->cupData->AcceptsClass(carPerformanceIndex)) button->Activate();
        else button->Deactivate();
    }
}

void TournamentMenuController::StartTournament(TournamentCupData& cupData) {
    if (tournamentManager == nullptr || currentWallet == nullptr) {
        Log::Error("TournamentMenuController: StartTournament without the manager or the wallet");
        return;
    }
    // When EnterCup refuses, no track is asked for.
    if (!tournamentManager->EnterCup(cupData, *currentWallet)) return;
    OpenTrackSelection();
}

void TournamentMenuController::ContinueTournament() {
    if (tournamentManager == nullptr || !tournamentManager->isTournamentActive()) {
        Log::Warning("TournamentMenuController: no tournament run to continue");
        return;
    }
    tournamentManager->SetNextRaceInCup(true);
    OpenTrackSelection();
}

void TournamentMenuController::OpenTrackSelection() {
    if (!hooks.openTrackSelection) return;
    if (hooks.recordUserFlow) hooks.recordUserFlow(kRaceFlow);
    // The callback holds `this`, so the controller must still exist when the track is chosen.
    hooks.openTrackSelection(RaceMode::Tournament,
                             [this](const std::string& sceneName) { OnTrackSelected(sceneName); });
}

void TournamentMenuController::OnTrackSelected(const std::string& sceneName) {
    if (raceLoader == nullptr) {
        Log::Errorf("TournamentMenuController: no race loader, '{}' is not loaded", sceneName);
        return;
    }
    raceLoader->SceneName = sceneName;
    raceLoader->LoadRace();
}

}  // namespace sr
