/*
 * Shows one track's shop state and passes purchases to the list controller. Initialize must run
 * first to supply the inventory, the list and the track's data; UpdateCanBuy then derives every
 * face from ownership and money, and can be called again whenever either changes.
 */
#include "ui/TrackButton.h"

#include <spdlog/fmt/fmt.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/PlayersTrackInventory.h"
#include "progression/TrackDatabase.h"
#include "ui/TrackListController.h"
#include "ui/UiBuilder.h"

namespace sr {
void TrackButton::Initialize(PlayersTrackInventory& playersTrackInventory, const TrackDatabase& trackDatabase,
                             TrackListController& trackListController) {
    inventory_ = &playersTrackInventory;
    list_ = &trackListController;
    // Keeps its own copy of the data; when the lookup finds nothing, the previous data stays.
    if (const TrackData* track = trackDatabase.GetTrackByName(trackName)) currentTrackData_ = *track;
    UpdateCanBuy();
}

void TrackButton::UpdateCanBuy() {
    isTrackBought = inventory_ != nullptr && inventory_->IsTrackBought(trackName);
    SetActiveIfPresent(lockedUi, !isTrackBought);
    if (raceBoughtTrack != nullptr) UiBuilder::SetAvailable(*raceBoughtTrack, isTrackBought);
    // An owned track needs neither purchase face, so both go and the price is not compared.
    if (isTrackBought) {
        SetActiveIfPresent(canBuy, false);
        SetActiveIfPresent(cantBuy, false);
        return;
    }
    // The exact price is enough: with a price of 20000, a wallet of 20000 gives BUY and 19999
    // gives GET CASH. Without a list the track counts as too dear.
    const bool affordable = list_ != nullptr && list_->GetPlayerMoney() >= currentTrackData_.Price;
    SetActiveIfPresent(canBuy, affordable);
    SetActiveIfPresent(cantBuy, !affordable);
    Text* face = affordable ? canBuyText : cantBuyText;
    if (face != nullptr)
        face->text = affordable ? fmt::format("{}$<br>BUY", currentTrackData_.Price)
                                : fmt::format("{}$<br>GET CASH", currentTrackData_.Price);
}

void TrackButton::BuyTrack() {
    // The list does the checks and the payment; when it refuses, the button stays as it was.
    if (list_ == nullptr || !list_->BuyTrack(trackName)) return;
    isTrackBought = true;
    UpdateCanBuy();
}

void TrackButton::SetDisabledVideoAd() {
    SetActiveIfPresent(testTrackForAds, false);
    SetActiveIfPresent(loadingOffer, false);
}

void TrackButton::SetLoadingState() {
    SetActiveIfPresent(testTrackForAds, false);
    SetActiveIfPresent(loadingOffer, true);
}

void TrackButton::ActivateWatchVideoButton() {
    SetActiveIfPresent(testTrackForAds, true);
    SetActiveIfPresent(loadingOffer, false);
}

}  // namespace sr
