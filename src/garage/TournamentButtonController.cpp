/*
 * Switches a cup's five buttons between its states and passes the bet on to the menu controller.
 * Each of the three state methods sets all five buttons, so nothing from the previous state
 * lingers, whatever order they are called in.
 */
#include "garage/TournamentButtonController.h"

#include "garage/TournamentMenuController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "progression/WalletData.h"
#include "tournament/TournamentCupData.h"

namespace sr {

void TournamentButtonController::Show(GameObject* button, bool shown) {
    if (button != nullptr) button->SetActive(shown);
}

// A balance equal to the bet is enough: with 500 in the wallet and a bet of 500 the bet button
// shows. With no cup, menu or wallet the bet counts as not covered.
void TournamentButtonController::Activate() {
    const WalletData* wallet = menuController != nullptr ? menuController->currentWallet : nullptr;
    const bool affordable =
        cupData != nullptr && wallet != nullptr && wallet->GetCurrentAmount() >= cupData->cashBet;
    Show(BuyButton, affordable);
    Show(CantBuyButton, !affordable);
    Show(ChangeCarButton, false);
    Show(ContinueButton, false);
    Show(LockedButton, false);
}

void TournamentButtonController::Deactivate() {
    Show(BuyButton, false);
    Show(CantBuyButton, false);
    Show(ChangeCarButton, true);
    Show(ContinueButton, false);
    Show(LockedButton, false);
}

void TournamentButtonController::ShowRunInProgress(bool runOfThisCup) {
    Show(BuyButton, false);
    Show(CantBuyButton, false);
    Show(ChangeCarButton, false);
    Show(ContinueButton, runOfThisCup);
    Show(LockedButton, !runOfThisCup);
}

void TournamentButtonController::PlaceBet() {
    if (menuController == nullptr || cupData == nullptr) {
        Log::Error("TournamentButtonController: PlaceBet without its menu or cup");
        return;
    }
    menuController->StartTournament(*cupData);
}

}  // namespace sr
