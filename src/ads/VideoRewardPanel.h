#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Notification.h"

namespace sr {

class AdFrequencyManager;
class AdsController;
class GameObject;
class Text;
class WalletData;

/// What the cash and gem video panels share: the watch button follows the
/// rewarded video's availability (watch while one is loaded, the loading
/// indicator while none is, neither after a failed load until the next one
/// loads), the game's sound is muted while the video plays, and the reward is
/// paid only from the video's reward callback - a video closed early pays
/// nothing. Only the last show request's completion stays registered with the
/// ads controller, so one finished video pays once however many panels are up.
class VideoRewardPanel : public Component {
public:
    AdFrequencyManager* adFrequencyManager = nullptr;
    AdsController* adsController = nullptr;
    GameObject* playButton = nullptr;
    GameObject* loadingButton = nullptr;
    Text* RewardAmountText = nullptr;
    /// Full volume: the stored "Volume" / 100.
    float storedVolume = 1.0f;
    /// Counts a user-flow event by name; unset: not counted.
    std::function<void(const std::string&)> recordUserFlow;
    /// Reports the amount paid to analytics (a resource source of the panel's currency); unset: not reported.
    std::function<void(int amount)> reportReward;

    /// The watch button.
    void ShowRewardedAd();
    void UpdateButtonState();
    void OnAdLoaded();
    void OnAdFailedToLoad();
    /// The video was watched to its end.
    void RewardPlayer();

    /// Paid so far by this panel (for tests and logs).
    int rewardsPaid = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual WalletData* Wallet() const = 0;
    virtual int Amount() const = 0;
    virtual const char* ClickedFlow() const = 0;
    virtual const char* GrantedFlow() const = 0;
    virtual const char* Currency() const = 0;

private:
    void ShowWatch(bool watch, bool loading);
    void SetVolume(float volume);

    Notification<>::Id loadedId_ = 0;
    Notification<>::Id failedId_ = 0;
    Notification<>::Id closedId_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sr
