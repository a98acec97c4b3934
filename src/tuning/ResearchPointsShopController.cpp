#include "tuning/ResearchPointsShopController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "progression/PlayerDiamondsData.h"
#include "tuning/CarTuningExperinceManager.h"

namespace sr {

namespace {
void ShowPack(int gems, int price, GameObject* buy, GameObject* cantBuy) {
    const bool affordable = gems >= price;
    if (buy != nullptr) buy->SetActive(affordable);
    if (cantBuy != nullptr) cantBuy->SetActive(!affordable);
}
}  // namespace

void ResearchPointsShopController::OnEnable() {
    RefreshButtons();
    if (playerDiamondsData != nullptr && subscription_ == 0)
        subscription_ = playerDiamondsData->AmountChanged.Subscribe([this](int) { RefreshButtons(); });
    RPBought = 0;
    GemsSpent = 0;
}

void ResearchPointsShopController::OnDisable() {
    if (playerDiamondsData != nullptr && subscription_ != 0)
        playerDiamondsData->AmountChanged.Unsubscribe(subscription_);
    subscription_ = 0;
    if (RPBought > 0 || GemsSpent > 0) {
        Log::Infof("Research points bought this visit: {} for {} gems", RPBought, GemsSpent);
        if (reportVisit) reportVisit(RPBought, GemsSpent);
    }
}

void ResearchPointsShopController::RefreshButtons() {
    const int gems = playerDiamondsData != nullptr ? playerDiamondsData->GetCurrentAmount() : 0;
    ShowPack(gems, MiniPack.gems, MiniPackBuyButton, MiniPackCantBuyButton);
    ShowPack(gems, MediumPack.gems, MediumPackBuyButton, MediumPackCantBuyButton);
    ShowPack(gems, BigPack.gems, BigPackBuyButton, BigPackCantBuyButton);
}

void ResearchPointsShopController::Buy(const Pack& pack) {
    if (carTuningExperienceManager == nullptr || playerDiamondsData == nullptr || store == nullptr) {
        Log::Error("ResearchPointsShopController Buy: the page is not wired to the garage, the gems and the store");
        return;
    }
    // The buttons offer only what the gems cover, but a stray call (or a balance
    // changed under the open page) is refused here without touching anything.
    if (playerDiamondsData->GetCurrentAmount() < pack.gems) {
        Log::Infof("Research points: a pack of {} costs {} gems, the wallet holds {}; refused", pack.researchPoints,
                   pack.gems, playerDiamondsData->GetCurrentAmount());
        RefreshButtons();
        return;
    }
    // Points for a car the garage has no record of would go nowhere: keep the gems.
    if (!carTuningExperienceManager->HasCurrentCarRecord()) {
        Log::Error("Research points: there is no current car to give them to; nothing bought");
        return;
    }
    {
        // The points and the gems that paid for them are stored together or not at all.
        PrefStore::WriteGroup purchase(*store);
        carTuningExperienceManager->AddResearchPointsToCurrentCar(pack.researchPoints);
        playerDiamondsData->Spend(pack.gems);
    }
    RPBought += pack.researchPoints;
    GemsSpent += pack.gems;
    RefreshButtons();
}

}  // namespace sr
