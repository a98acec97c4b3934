/*
 * Runs the watch button of a panel that pays currency for a rewarded video. While enabled, it
 * follows the ads controller's loaded, failed and closed notifications; showing a video mutes the
 * game and hands over a callback that leads to RewardPlayer. The subclass supplies the wallet,
 * amount, currency and event names, so the payment steps are shared.
 */
#include "ads/VideoRewardPanel.h"

#include "ads/AdsController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "progression/WalletData.h"

namespace sr {

void VideoRewardPanel::OnEnable() {
    // The amount is read each time the panel shows, so a new remote record counts from then on.
    if (RewardAmountText != nullptr) RewardAmountText->text = std::to_string(Amount());
    if (adsController != nullptr) {
        loadedId_ = adsController->RewardedLoaded.Subscribe([this] { OnAdLoaded(); });
        failedId_ = adsController->RewardedFailedToLoad.Subscribe([this] { OnAdFailedToLoad(); });
        closedId_ = adsController->RewardedAdClosed.Subscribe([this] { UpdateButtonState(); });
    }
    UpdateButtonState();
}

void VideoRewardPanel::OnDisable() {
    if (adsController == nullptr) return;
    adsController->RewardedLoaded.Unsubscribe(loadedId_);
    adsController->RewardedFailedToLoad.Unsubscribe(failedId_);
    adsController->RewardedAdClosed.Unsubscribe(closedId_);
    loadedId_ = failedId_ = closedId_ = 0;
}

void VideoRewardPanel::ShowWatch(bool watch, bool loading) {
    if (playButton != nullptr) playButton->SetActive(watch);
    if (loadingButton != nullptr) loadingButton->SetActive(loading);
}

void VideoRewardPanel::SetVolume(float volume) {
    if (auto* audio = engine().FindSystem<AudioSystem>()) audio->SetMasterVolume(volume);
}

void VideoRewardPanel::UpdateButtonState() {
    SetVolume(storedVolume);
    // Without an ads controller the panel stays on the loading indicator.
    const bool ready = adsController != nullptr && adsController->IsRewardedReady();
    ShowWatch(ready, !ready);
}

void VideoRewardPanel::OnAdLoaded() { ShowWatch(true, false); }

void VideoRewardPanel::OnAdFailedToLoad() { ShowWatch(false, false); }

void VideoRewardPanel::ShowRewardedAd() {
    // Counted before the readiness check, so clicks can outnumber the videos shown.
    if (recordUserFlow) recordUserFlow(ClickedFlow());
    if (adsController == nullptr || !adsController->IsRewardedReady()) {
        ShowWatch(false, true);
        return;
    }
    // The weak pointer expires with the panel, so a late callback pays nothing instead of using a
    // dead object.
    std::weak_ptr<bool> alive = alive_;
    adsController->ShowRewarded([this, alive] {
        if (!alive.expired()) RewardPlayer();
    });
    SetVolume(0.0f);
}

void VideoRewardPanel::RewardPlayer() {
    // The sound returns before the wallet check, so a panel that cannot pay still unmutes the
    // game.
    SetVolume(storedVolume);
    WalletData* wallet = Wallet();
    // Read once, so the wallet, the running total, the log and the analytics report agree on the
    // same amount.
    const int amount = Amount();
    if (wallet == nullptr) {
        Log::Error("A rewarded video was watched but its panel has no wallet to pay into");
        return;
    }
    wallet->Add(amount);  // stored at once
    rewardsPaid += amount;
    Log::Infof("Rewarded video paid {} {}", amount, Currency());
    if (recordUserFlow) recordUserFlow(GrantedFlow());
    if (reportReward) reportReward(amount);
}

}  // namespace sr
