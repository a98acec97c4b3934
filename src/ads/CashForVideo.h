/*
 * Supplies the reward panel with its cash side: wallet, amount, currency and event names.
 */
#pragma once

#include "ads/VideoRewardPanel.h"

namespace sr {

class WalletData;

/// Cash for a rewarded video (`cashRewardForVideoAd`, 5000 by default).
class CashForVideo : public VideoRewardPanel {
public:
    // Set from outside and not owned; it stays null until then, and Wallet() returns it unchanged.
    WalletData* cashWallet = nullptr;

protected:
    WalletData* Wallet() const override { return cashWallet; }
    int Amount() const override;
    const char* ClickedFlow() const override { return "UserFlow:RewardedCashClicked"; }
    const char* GrantedFlow() const override { return "UserFlow:RewardCashGranted"; }
    const char* Currency() const override { return "cash"; }
};

}  // namespace sr
