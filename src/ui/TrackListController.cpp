/*
 * Connects the shop's track buttons to the wallet, the inventory and the track database. While
 * enabled it listens to the wallet, so a change of money refreshes every button. A button's
 * purchase comes back here through BuyTrack, which checks everything before it changes anything.
 */
#include "ui/TrackListController.h"

#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "progression/PlayersTrackInventory.h"
#include "progression/TrackDatabase.h"
#include "progression/WalletData.h"
#include "ui/TrackButton.h"

namespace sr {

void TrackListController::OnEnable() {
    // The callback captures this, so OnDisable has to end the subscription.
    if (wallet != nullptr) walletSubscription_ = wallet->AmountChanged.Subscribe([this](int) { RefreshButtons(); });
    for (TrackButton* button : trackButtons) {
        if (button == nullptr) continue;
        if (currentPlayersTrackInventory != nullptr && trackDatabase != nullptr)
            button->Initialize(*currentPlayersTrackInventory, *trackDatabase, *this);
        button->SetDisabledVideoAd();
    }
    RefreshButtons();
}

void TrackListController::OnDisable() {
    if (wallet != nullptr && walletSubscription_ != 0) wallet->AmountChanged.Unsubscribe(walletSubscription_);
    // Zero marks that there is no subscription, so a second OnDisable does not unsubscribe again.
    walletSubscription_ = 0;
}

void TrackListController::RefreshButtons() {
    for (TrackButton* button : trackButtons)
        if (button != nullptr) button->UpdateCanBuy();
}

int TrackListController::GetPlayerMoney() const { return wallet != nullptr ? wallet->GetCurrentAmount() : 0; }

bool TrackListController::BuyTrack(std::string_view trackName) {
    if (wallet == nullptr || trackDatabase == nullptr || currentPlayersTrackInventory == nullptr) {
        Log::Error("TrackListController BuyTrack without its wallet, database or inventory");
        return false;
    }
    const TrackData* track = trackDatabase->GetTrackByName(trackName);
    // The name is compared as well, so a lookup that answers with another track cannot sell that
    // one instead.
    if (track == nullptr || track->TrackName != trackName) {
        Log::Warningf("TrackListController: there is no track '{}' to buy", trackName);
        return false;
    }
    // Stops a second press from charging for the same track twice.
    if (currentPlayersTrackInventory->IsTrackBought(trackName)) {
        Log::Warningf("TrackListController: '{}' is owned already", trackName);
        return false;
    }
    if (wallet->GetCurrentAmount() < track->Price) {
        Log::Warningf("TrackListController: '{}' costs {}, the wallet holds {}", trackName, track->Price,
                      wallet->GetCurrentAmount());
        return false;
    }
    // The track and its price are one change: a kill in between keeps neither or both.
    PrefStore::WriteGroup group(wallet->store());
    // Added before the money goes, so buttons refreshed by a wallet change during Spend already
    // find the track owned.
    currentPlayersTrackInventory->AddNewTrack(trackName);
    wallet->Spend(track->Price);
    group.Commit();
    Log::Infof("Track bought: {} for {}$", trackName, track->Price);
    return true;
}

}  // namespace sr
