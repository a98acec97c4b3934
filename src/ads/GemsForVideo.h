/*
 * Supplies the reward panel with its gem side: wallet, amount, currency and event names.
 */
#pragma once

#include "ads/VideoRewardPanel.h"

namespace sr {

class WalletData;

/// Gems for a rewarded video (`gemsRewardForVideoAd`, 10 by default).
class GemsForVideo : public VideoRewardPanel {
public:
    // Set from outside and not owned; it stays null until then, and Wallet() returns it unchanged.
    WalletData* gemsWallet = nullptr;

protected:
    WalletData* Wallet() const override { return gemsWallet; }
    int Amount() const override;
    const char* ClickedFlow() const override { return "UserFlow:RewardedGemsClicked"; }
    const char* GrantedFlow() const override { return "UserFlow:RewardGemsGranted"; }
    const char* Currency() const override { return "gems"; }
};

}  // namespace sr
