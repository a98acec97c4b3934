#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "platform/services/IAdMediationService.h"

namespace sr {

class AdFrequencyManager;
class AnalyticsController;
class IAttributionService;

/// The single bridge to the ad mediation SDK: starts it after the player's
/// consent decision, then analytics; keeps one interstitial and one rewarded
/// video loaded, retrying failed loads after 2, 4, 8 ... 64 s of real time;
/// shows them on request and reports each paid impression. Kept across scene
/// loads, so its retries and callbacks outlive the screen that asked.
class AdsController : public Component {
public:
    /// Longest wait between two load attempts: 2^6 s.
    static constexpr int kMaxRetryExponent = 6;

    struct Settings {
        std::string sdkKey;
        std::string interUnitId;
        std::string rewardUnitId;
        std::string mediationPlatformName;
    };

    void Configure(IAdMediationService* service, AnalyticsController* analyticsController,
                   AdFrequencyManager* adFrequenceyManager, Settings settings);
    /// Where paid impressions go besides analytics; null: attribution hears nothing of them.
    void SetAttribution(IAttributionService* attribution) { attribution_ = attribution; }

    /// Called once by the boot after the consent step: keeps the object across
    /// loads, sets the SDK key and initializes the SDK. When it is ready the
    /// consent flag goes to the SDK, both ads load and analytics starts.
    void ManualAwake(bool consetGiven);
    /// A new answer from the player (the settings' privacy question): kept, and
    /// passed to the SDK at once when it is running (else when it is ready).
    void SetConsentGiven(bool given);

    bool IsInterstitialReady() const;
    bool IsRewardedReady() const;
    /// Shows the interstitial: `complete` when the player closes it, `failedToShow`
    /// when none is ready (at once) or it cannot display. Replaces the previous
    /// request's pair, which is never called again.
    void ShowInterstitial(std::function<void()> complete, std::function<void()> failedToShow);
    /// Shows the rewarded video; `complete` only when it is watched to its end.
    /// Replaces the previous request's completion. Nothing happens when no video is
    /// ready (callers check `IsRewardedReady` first).
    void ShowRewarded(std::function<void()> complete);
    void LoadInterstitial();
    void LoadRewardedAd();

    /// Seconds before the n-th consecutive failed load is retried: 2^min(6, n).
    static float RetryDelaySeconds(int attempt);

    /// For the reward buttons.
    Notification<> RewardedLoaded;
    Notification<> RewardedFailedToLoad;
    Notification<> RewardedAdClosed;
    /// The current show request's callbacks.
    Notification<> OnInterstitialAdClosed;
    Notification<> OnInterstitialAdFailedToShow;
    Notification<> OnRewardedAdCompleted;
    /// One paid impression, with the mediation platform's name, raised after it
    /// has been reported to analytics ("ad_impression") and attribution.
    Notification<const AdInfo&, const std::string&> AdRevenuePaid;

    int interRetryAttempt = 0;
    int rewardRetryAttempt = 0;
    bool isConsentGiven() const { return isConsentGiven_; }
    bool IsSdkInitialized() const { return sdkInitialized_; }
    const Settings& settings() const { return settings_; }

private:
    void OnSdkInitialized();
    void SubscribeInterstitialEvents();
    void SubscribeRewardedEvents();
    void ScheduleRetry(AdFormat format, int attempt);
    Routine RetryAfter(float seconds, AdFormat format);
    void ReportRevenue(const AdInfo& info);

    IAdMediationService* service_ = nullptr;
    AnalyticsController* analyticsController_ = nullptr;
    IAttributionService* attribution_ = nullptr;
    AdFrequencyManager* adFrequenceyManager_ = nullptr;
    Settings settings_;
    bool isConsentGiven_ = false;
    bool awake_ = false;
    bool sdkInitialized_ = false;
    /// The callbacks of the last show request, removed before the next one registers.
    Notification<>::Id lastActionInterstitial_ = 0;
    Notification<>::Id lastFailedToShowActionInterstitial_ = 0;
    Notification<>::Id lastActionRewarded_ = 0;
};

}  // namespace sr
