/*
 * Runs the performance menu around one setup state, built for the current car when the menu is
 * enabled. The parts are handed this menu, the wallet and the research point manager, and changed
 * records come back through PushNewCarData, which stores them and refreshes the state before the
 * parts. While the menu is enabled, changes in cash or points refresh the parts' buttons.
 */
#include "tuning/Parts.h"

#include "car/CarShopList.h"
#include "car/PlayerCarList.h"
#include "events/VoidEvent.h"
#include "platform/core/Log.h"
#include "progression/WalletData.h"
#include "tuning/CarTuningExperinceManager.h"
#include "tuning/PerformancePartMenuController.h"

namespace sr {

int Parts::CarCashValue(const CarShopList* shop, const PlayerCarList* playerCars) {
    if (shop == nullptr || playerCars == nullptr) return 0;
    const std::optional<int> listed = shop->PriceOf(playerCars->CurrentCarID());
    // The optional keeps a car without a listing apart from one listed at 0; only the former is
    // logged.
    if (!listed) {
        Log::Errorf("No shop price for \"{}\"; its parts are priced as if it were free", playerCars->CurrentCarID());
        return 0;
    }
    return CarShopList::CashValue(*listed);
}

// The pointer leads into this menu's own optional, so it must not be kept beyond the menu's life
// or past an OnEnable that finds no state.
CarSetupState* Parts::GetCurrentCarSetupState() { return CurrentCarSetupState ? &*CurrentCarSetupState : nullptr; }

int Parts::GetCurrentCarPrice() { return CarCashValue(shop, playerCars); }

void Parts::PushNewCarData(const CarData& newCarData) {
    if (playerCars == nullptr || !CurrentCarSetupState) return;
    playerCars->PushNewCarState(newCarData);
    // The order matters: the state is refreshed after the record is stored and before the rating
    // event and the parts, which would otherwise work from the old figures.
    CurrentCarSetupState->UpdateState();
    if (UpdatePerformanceRating != nullptr) UpdatePerformanceRating->Raise();
    for (PerformancePartMenuController* part : PerformanceParts) {
        // Parts receive the record the state is built on, not the caller's argument.
        if (part != nullptr) part->UpdateCarData(*CurrentCarSetupState->carData);
    }
    if (onCarDataPushed) onCarDataPushed();
}

void Parts::OpenOffers() {
    // The layers are switched before the callback, so the shop's screen is already active when its
    // page is opened.
    if (BaseLayer != nullptr) BaseLayer->SetActive(false);
    if (OffersLayer != nullptr) OffersLayer->SetActive(true);
    if (openCashOffers) openCashOffers();
}

void Parts::OpenCarTuningExperienceExchange() {
    if (BaseLayer != nullptr) BaseLayer->SetActive(false);
    if (OffersLayer != nullptr) OffersLayer->SetActive(true);
    if (openResearchExchange) openResearchExchange();
}

void Parts::OnEnable() {
    if (playerCars == nullptr) return;
    CurrentCarSetupState = playerCars->GetCarSetupStateById(playerCars->CurrentCarID());
    // With no state for the current car, the parts are not initialised and no subscriptions are
    // made.
    if (!CurrentCarSetupState) return;
    for (PerformancePartMenuController* part : PerformanceParts) {
        if (part != nullptr) part->Initialize(this, currentWallet, carTuningExperince);
    }
    // Drops subscriptions left from an earlier enable; otherwise their ids would be overwritten
    // below and could no longer be cancelled.
    Unsubscribe();
    if (currentWallet != nullptr)
        walletSubscription_ = currentWallet->AmountChanged.Subscribe([this](int) { UpdateAllButtons(); });
    if (carTuningExperince != nullptr)
        pointsSubscription_ = carTuningExperince->CurrentCarTuningPointsChanged.Subscribe([this] { UpdateAllButtons(); });
}

void Parts::OnDisable() { Unsubscribe(); }

void Parts::Unsubscribe() {
    if (walletSubscription_ != 0 && currentWallet != nullptr) currentWallet->AmountChanged.Unsubscribe(walletSubscription_);
    if (pointsSubscription_ != 0 && carTuningExperince != nullptr)
        carTuningExperince->CurrentCarTuningPointsChanged.Unsubscribe(pointsSubscription_);
    // Zero marks a subscription as absent, so calling this twice, as a disable followed by an
    // enable does, cancels nothing the second time.
    walletSubscription_ = 0;
    pointsSubscription_ = 0;
}

void Parts::UpdateAllButtons() {
    for (PerformancePartMenuController* part : PerformanceParts) {
        if (part != nullptr) part->UpdateButtonsState();
    }
}

}  // namespace sr
