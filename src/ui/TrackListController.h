#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Notification.h"

namespace sr {

class PlayersTrackInventory;
class TrackButton;
class TrackDatabase;
class WalletData;

/// The track shop: every track's button, refreshed whenever the wallet changes,
/// and the purchase of a track, which stores the track and the price paid together.
class TrackListController : public Component {
public:
    static constexpr bool RewardedVideoToVisitTrack = false;

    /// Adds the track to the inventory and takes its price from the wallet, as one
    /// write group. Refused (logged, nothing changed) for a track already owned, an
    /// unknown one, or one the wallet cannot pay for.
    bool BuyTrack(std::string_view trackName);
    int GetPlayerMoney() const;
    /// Racing a bought track or test-driving one is the track selection's business.
    void LoadBoughtTrack(const std::string&) {}
    void LoadTrackTestDrive(const std::string&) {}
    /// Every button shows the owner and the wallet as they are now.
    void RefreshButtons();

    void OnEnable() override;
    void OnDisable() override;

    WalletData* wallet = nullptr;
    const TrackDatabase* trackDatabase = nullptr;
    PlayersTrackInventory* currentPlayersTrackInventory = nullptr;
    std::vector<TrackButton*> trackButtons;
    GameObject* BaseLayer = nullptr;

private:
    Notification<int>::Id walletSubscription_ = 0;
};

}  // namespace sr
