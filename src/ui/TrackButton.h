#pragma once

#include <string>

#include "platform/core/Component.h"
#include "progression/TrackData.h"

namespace sr {

class Button;
class PlayersTrackInventory;
class Text;
class TrackDatabase;
class TrackListController;

/// One track of the track shop: its lock while it is not owned, the buy button
/// with the price ("20000$<br>BUY", or "...<br>GET CASH" when the wallet falls
/// short) and the race button, interactable once the track is owned.
class TrackButton : public Component {
public:
    void Initialize(PlayersTrackInventory& playersTrackInventory, const TrackDatabase& trackDatabase,
                    TrackListController& trackListController);
    /// Shows the lock, the buy or get-cash face and the race button for the owner and the wallet now.
    void UpdateCanBuy();
    /// Bound to the buy button: the list buys the track, then the button shows it owned.
    void BuyTrack();
    /// Visiting a track by watching a video is not offered: these only switch the video option's objects.
    void OpenByWatchingVideo() {}
    void LoadBoughtTrack() {}
    void SetDisabledVideoAd();
    void SetLoadingState();
    void ActivateWatchVideoButton();

    const TrackData& currentTrackData() const { return currentTrackData_; }
    bool isTrackBought = false;

    std::string trackName;
    GameObject* lockedUi = nullptr;
    GameObject* canBuy = nullptr;
    Text* canBuyText = nullptr;
    GameObject* cantBuy = nullptr;
    Text* cantBuyText = nullptr;
    GameObject* testTrackForAds = nullptr;
    GameObject* loadingOffer = nullptr;
    Button* raceBoughtTrack = nullptr;

private:
    PlayersTrackInventory* inventory_ = nullptr;
    TrackListController* list_ = nullptr;
    TrackData currentTrackData_;
};

}  // namespace sr
