/*
 * Takes one upgradable part of the current car through research and purchase, stage by stage.
 * Initialize stores the host, wallet and point manager and builds the preview; each refresh reads
 * the installed stage from the live record, sets the preview one stage ahead and lets the button
 * judge price against balance. BuyUpgrade and ResearchUpgrade repeat those checks, then spend,
 * edit the preview copy and push it to the host inside one write group. Subclasses supply member
 * pointers to their own stage and researched fields, plus prices and rows, so the flow here is
 * shared between parts.
 */
#include "tuning/PerformancePartMenuController.h"

#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Text.h"
#include "progression/WalletData.h"
#include "tuning/CarTuningExperinceManager.h"
#include "tuning/IPartUpgradable.h"
#include "tuning/TuningButtonController.h"
#include "tuning/TuningReporter.h"

namespace sr {

int PerformancePartMenuController::ResearchPrice(int stage, int carPrice) const {
    const ResearchTable& table = StageResearchPrices();
    if (stage < 0 || stage >= static_cast<int>(table.size())) return 0;
    // The price grows with the car's worth and is truncated: a table entry of 10 for a car worth
    // 125000 gives a factor of 1.5 and a price of 15.
    const float factor = static_cast<float>(carPrice) / 250000.0f + 1.0f;
    return static_cast<int>(factor * static_cast<float>(table[static_cast<std::size_t>(stage)]));
}

int PerformancePartMenuController::PriceFromMultipliers(const PriceTable& multipliers, int stage, int carPrice) {
    if (stage < 0 || stage >= static_cast<int>(multipliers.size())) return 0;
    return static_cast<int>(multipliers[static_cast<std::size_t>(stage)] * static_cast<float>(carPrice));
}

const CarSetupState* PerformancePartMenuController::LiveState() const {
    const CarSetupState* state = PartsController != nullptr ? PartsController->GetCurrentCarSetupState() : nullptr;
    // Initialize dereferences both inner pointers without a further check, so a state lacking
    // either one counts as no car.
    if (state == nullptr || state->carData == nullptr || state->carSpecs == nullptr) {
        Log::Errorf("{} part: no current car to tune", PartName());
        return nullptr;
    }
    return state;
}

void PerformancePartMenuController::Initialize(IPartUpgradable* currentPartsController,
                                               WalletData* currentPlayerCredits,
                                               CarTuningExperinceManager* currentCarTuningExperince) {
    PartsController = currentPartsController;
    PlayerCredits = currentPlayerCredits;
    CarTuningExperince = currentCarTuningExperince;
    const CarSetupState* live = LiveState();
    if (live == nullptr) return;
    // The record is copied first because the preview state on the next line is constructed from
    // it.
    CarDataLocalCopy.CopyData(*live->carData);
    CarSetupStateLocalCopy.emplace(*live->carSpecs, CarDataLocalCopy);
    ClearMessage();
    UpdateCarSetupState();
}

void PerformancePartMenuController::UpdateCarData(const CarData& newCarData) {
    CarDataLocalCopy.CopyData(newCarData);
    // The stage is read from the live record, not from newCarData, so the host must already hold
    // the new stage when this is called.
    UpdateCarSetupState();
}

void PerformancePartMenuController::UpdateCarSetupState() {
    if (LiveState() == nullptr || !CarSetupStateLocalCopy) return;
    // This comes first: it moves the copy to the next stage and sets the flag and stage that the
    // rows and the button depend on.
    UpdateCurrentStage();
    if (tuningButtonController != nullptr) tuningButtonController->SetUpgradeLevel(CurrentStage);
    CarSetupStateLocalCopy->UpdateState();
    UpdateSpecDisplays();
    UpdateButtonsState();
}

void PerformancePartMenuController::UpdateCurrentStage() {
    const CarSetupState* live = LiveState();
    if (live == nullptr) return;
    CurrentStage = StageIn(*live->carData);
    // With stage 1 installed the preview shows 2. At 3 it stays at 3 and counts as researched,
    // which sends the button to CheckCanBuy with the last stage.
    if (CurrentStage < MaxStage) {
        CarDataLocalCopy.*StageField() = CurrentStage + 1;
        IsPartResearched = CarDataLocalCopy.*ResearchedField();
    } else {
        CarDataLocalCopy.*StageField() = MaxStage;
        IsPartResearched = true;
    }
}

void PerformancePartMenuController::UpdateButtonsState() {
    if (IsPartResearched) {
        CheckCanBuy();
    } else {
        CheckCanResearch();
    }
}

void PerformancePartMenuController::CheckCanBuy() {
    if (PartsController == nullptr) return;
    CurrentUpgradePrice = CashPrice(NextStagePriceIndex(), PartsController->GetCurrentCarPrice());
    // A missing wallet counts as 0 cash rather than stopping the refresh.
    const int cash = PlayerCredits != nullptr ? PlayerCredits->GetCurrentAmount() : 0;
    if (tuningButtonController != nullptr) tuningButtonController->CheckCanBuy(CurrentStage, cash, CurrentUpgradePrice);
}

void PerformancePartMenuController::CheckCanResearch() {
    if (PartsController == nullptr) return;
    CurrentResearchPrice = ResearchPrice(NextStagePriceIndex(), PartsController->GetCurrentCarPrice());
    const int points = CarTuningExperince != nullptr ? CarTuningExperince->GetCurrentCarTuningPoints() : 0;
    if (tuningButtonController != nullptr) tuningButtonController->CheckCanResearch(points, CurrentResearchPrice);
}

void PerformancePartMenuController::ApplyResearchToCarData(bool isResearched) {
    CarDataLocalCopy.*ResearchedField() = isResearched;
}

void PerformancePartMenuController::RaisePartBought(int upgradePrice) {
    // CurrentStage must still be the installed stage here, so this has to run before the push,
    // which refreshes it.
    if (reporter != nullptr) reporter->CarPerformanceSpend(upgradePrice, 0, PartName(), CurrentStage + 1);
}

void PerformancePartMenuController::RaisePartResearched(int researchPrice) {
    if (reporter != nullptr) reporter->CarPerformanceSpend(0, researchPrice, PartName(), CurrentStage + 1);
}

bool PerformancePartMenuController::AllPartsAtLastStage(const CarData& data) {
    for (const int stage : {data.engineStage, data.boostStage, data.gearboxStage, data.weightStage,
                            data.suspensionStage, data.brakesStage}) {
        if (stage < MaxStage) return false;
    }
    return true;
}

void PerformancePartMenuController::BuyUpgrade() {
    const CarSetupState* live = LiveState();
    if (live == nullptr || PlayerCredits == nullptr) return;
    // The faces decide what is offered, but a balance can change under an open
    // menu: the purchase checks again and refuses without touching anything.
    UpdateCurrentStage();
    // The last stage also counts as researched, so without this test first the purchase would go
    // on to charge the price of index 4.
    if (CurrentStage >= MaxStage) return Refuse(AtLastStage);
    if (!IsPartResearched) return Refuse(NotResearched);
    // PartsController needs no null test, as LiveState returns null without it.
    const int price = CashPrice(NextStagePriceIndex(), PartsController->GetCurrentCarPrice());
    if (PlayerCredits->GetCurrentAmount() < price) return Refuse(NotEnoughCash);
    CurrentUpgradePrice = price;

    // Opened only after the checks have passed; the spending and the pushed record both have to
    // fall between here and Commit.
    PrefStore::WriteGroup purchase(PlayerCredits->store());
    PlayerCredits->Spend(price);
    // The flag covers a single stage, so it is cleared and the following stage has to be
    // researched anew.
    ApplyResearchToCarData(false);
    RaisePartBought(price);
    // The copy already holds the stage being bought: with the other five parts at 3 and this one
    // going from 2 to 3, the car counts as complete.
    if (reporter != nullptr && AllPartsAtLastStage(CarDataLocalCopy)) reporter->MaxUpgradeReached(CarDataLocalCopy.carId);
    // Copied, as the push refreshes this part's preview from the stored record.
    const CarData bought = CarDataLocalCopy;
    PartsController->PushNewCarData(bought);
    purchase.Commit();
    ClearMessage();
    // The stage is read from the bought record because the push may already have moved
    // CurrentStage on.
    Log::Infof("{} of \"{}\" upgraded to stage {} for {}$", PartName(), bought.carId, StageIn(bought), price);
}

void PerformancePartMenuController::ResearchUpgrade() {
    const CarSetupState* live = LiveState();
    // The wallet is required although no cash is spent, since its store carries the write group.
    if (live == nullptr || CarTuningExperince == nullptr || PlayerCredits == nullptr) return;
    UpdateCurrentStage();
    if (CurrentStage >= MaxStage) return Refuse(AtLastStage);
    if (IsPartResearched) return Refuse(AlreadyResearched);
    const int price = ResearchPrice(NextStagePriceIndex(), PartsController->GetCurrentCarPrice());
    if (CarTuningExperince->GetCurrentCarTuningPoints() < price) return Refuse(NotEnoughPoints);
    CurrentResearchPrice = price;

    PrefStore::WriteGroup purchase(PlayerCredits->store());
    CarTuningExperince->SpendCurrentCarTuningPoints(price);
    // Back to the installed stage, with the lowered points.
    CarDataLocalCopy.CopyData(*live->carData);
    // Set after the copy, which would overwrite it. With stage 1 installed, the pushed record
    // keeps stage 1 and marks stage 2 as researched.
    ApplyResearchToCarData(true);
    RaisePartResearched(price);
    const CarData researched = CarDataLocalCopy;
    PartsController->PushNewCarData(researched);
    purchase.Commit();
    ClearMessage();
    Log::Infof("{} stage {} of \"{}\" researched for {} RP", PartName(), CurrentStage + 1, researched.carId, price);
}

void PerformancePartMenuController::CantBuy() {
    if (PartsController != nullptr) PartsController->OpenOffers();
}

void PerformancePartMenuController::CantResearch() {
    if (PartsController != nullptr) PartsController->OpenCarTuningExperienceExchange();
}

void PerformancePartMenuController::Refuse(const char* reason) {
    Log::Infof("{} part: purchase refused: {}", PartName(), reason);
    if (messageText != nullptr) messageText->text = reason;
    // The button is judged again, so a face shown for an outdated balance does not stay after the
    // refusal.
    UpdateButtonsState();
}

void PerformancePartMenuController::ClearMessage() {
    if (messageText != nullptr) messageText->text.clear();
}

}  // namespace sr
