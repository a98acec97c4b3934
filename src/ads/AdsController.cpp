/*
 * Drives the ad mediation service through its life: start-up, loading, retrying, showing and
 * reporting revenue. Configure has to come before ManualAwake, which starts the SDK; its ready
 * callback passes on consent, subscribes to both formats, requests the first ads and starts
 * analytics. From then on the service's events keep the cycle going: a closed or undisplayable ad
 * asks for the next, and a failed load schedules a delayed retry. The ready flag guards the load,
 * show and readiness calls, so they do nothing or answer false before the SDK is up. Screens hear
 * back through notifications, where each show request replaces the callbacks of the one before.
 */
#include "ads/AdsController.h"

#include <algorithm>

#include "ads/AdFrequencyManager.h"
#include "analytics/AnalyticsController.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/services/IAnalyticsService.h"
#include "platform/services/IAttributionService.h"

namespace sr {

namespace {
// Each format has its own routine name, so stopping one format's retry leaves the other's running.
const char* RetryRoutineName(AdFormat format) {
    return format == AdFormat::Interstitial ? "retryInterstitial" : "retryRewarded";
}
}  // namespace

void AdsController::Configure(IAdMediationService* service, AnalyticsController* analyticsController,
                              AdFrequencyManager* adFrequenceyManager, Settings settings) {
    service_ = service;
    analyticsController_ = analyticsController;
    adFrequenceyManager_ = adFrequenceyManager;
    settings_ = std::move(settings);
}

void AdsController::ManualAwake(bool consetGiven) {
    // The flag is set before the service check, so a second call does nothing even when the first
    // found no service.
    if (awake_) return;
    awake_ = true;
    isConsentGiven_ = consetGiven;
    // Only an object without a parent is marked to survive scene loads here; a child depends on
    // what its parent does.
    if (gameObject().transform().parent() == nullptr) GameObject::DontDestroyOnLoad(gameObject());
    if (service_ == nullptr) {
        Log::Error("AdsController: no ad mediation service; ads and analytics cannot start");
        return;
    }
    service_->SetSdkKey(settings_.sdkKey);
    service_->Initialize([this] { OnSdkInitialized(); });
}

void AdsController::SetConsentGiven(bool given) {
    isConsentGiven_ = given;
    // Before the SDK is ready the answer is only stored; OnSdkInitialized hands over whatever is
    // stored by then.
    if (sdkInitialized_) service_->SetHasUserConsent(given);
}

void AdsController::OnSdkInitialized() {
    sdkInitialized_ = true;
    // Consent goes in ahead of the first load, so no ad is requested before the SDK knows the
    // player's answer.
    service_->SetHasUserConsent(isConsentGiven_);
    // Each format's events are set before its first load, so the result of that load has a handler
    // waiting.
    SubscribeInterstitialEvents();
    LoadInterstitial();
    SubscribeRewardedEvents();
    LoadRewardedAd();
    // The first interstitial is not held back by the interval.
    if (adFrequenceyManager_ != nullptr) adFrequenceyManager_->ResetLastTimeShown();
    // Last in the chain: analytics starts only once the SDK has reported ready.
    if (analyticsController_ != nullptr) analyticsController_->ManualAwake();
}

void AdsController::SubscribeInterstitialEvents() {
    AdUnitEvents events;
    // A successful load ends the run of failures, so the next failure waits 2 s again.
    events.loaded = [this](const AdInfo&) { interRetryAttempt = 0; };
    events.loadFailed = [this](const std::string&, const std::string& error) {
        // Counted before the delay is worked out, so the first failure is attempt 1 and waits 2 s.
        ++interRetryAttempt;
        Log::Warningf("Interstitial failed to load ({}); retry {} in {} s", error, interRetryAttempt,
                      RetryDelaySeconds(interRetryAttempt));
        ScheduleRetry(AdFormat::Interstitial, interRetryAttempt);
    };
    // The screen's close callback runs before the next load is requested.
    events.hidden = [this](const AdInfo&) {
        OnInterstitialAdClosed.Invoke();
        LoadInterstitial();
    };
    events.displayFailed = [this](const AdInfo&, const std::string& error) {
        Log::Warningf("Interstitial failed to show: {}", error);
        OnInterstitialAdFailedToShow.Invoke();
        LoadInterstitial();
    };
    events.revenuePaid = [this](const AdInfo& info) { ReportRevenue(info); };
    service_->SetEvents(AdFormat::Interstitial, std::move(events));
}

void AdsController::SubscribeRewardedEvents() {
    AdUnitEvents events;
    events.loaded = [this](const AdInfo&) {
        // Cleared before the notification, so a listener already sees the attempt count at 0.
        rewardRetryAttempt = 0;
        RewardedLoaded.Invoke();
    };
    events.loadFailed = [this](const std::string&, const std::string& error) {
        ++rewardRetryAttempt;
        Log::Warningf("Rewarded video failed to load ({}); retry {} in {} s", error, rewardRetryAttempt,
                      RetryDelaySeconds(rewardRetryAttempt));
        ScheduleRetry(AdFormat::Rewarded, rewardRetryAttempt);
        // Raised on each failed attempt, after its retry has been scheduled, so listeners can hear
        // it several times before a video loads.
        RewardedFailedToLoad.Invoke();
    };
    events.hidden = [this](const AdInfo&) {
        RewardedAdClosed.Invoke();
        LoadRewardedAd();
    };
    events.displayFailed = [this](const AdInfo&, const std::string& error) {
        Log::Warningf("Rewarded video failed to show: {}", error);
        LoadRewardedAd();
    };
    // The reward arrives as its own event, apart from hidden, so closing a video does not by
    // itself complete the request.
    events.rewardReceived = [this](const AdInfo&) { OnRewardedAdCompleted.Invoke(); };
    events.revenuePaid = [this](const AdInfo& info) { ReportRevenue(info); };
    service_->SetEvents(AdFormat::Rewarded, std::move(events));
}

float AdsController::RetryDelaySeconds(int attempt) {
    // The clamp keeps the shift in range and caps the wait: attempt 3 gives 8 s, attempts 6 and 9
    // both give 64 s, and 0 or less gives 1 s.
    const int exponent = std::clamp(attempt, 0, kMaxRetryExponent);
    return static_cast<float>(1 << exponent);
}

void AdsController::ScheduleRetry(AdFormat format, int attempt) {
    // A retry still waiting is dropped first, so one format never has two of them pending.
    StopRoutine(RetryRoutineName(format));
    StartRoutine(RetryAfter(RetryDelaySeconds(attempt), format), RetryRoutineName(format));
}

// The parameters are taken by value because the routine goes on after its caller has returned.
Routine AdsController::RetryAfter(float seconds, AdFormat format) {
    co_await WaitRealSeconds(seconds);
    format == AdFormat::Interstitial ? LoadInterstitial() : LoadRewardedAd();
}

bool AdsController::IsInterstitialReady() const {
    // The flag is tested first because service_ may be null; it turns true only in the service's
    // own callback, so the call behind it has a service.
    return sdkInitialized_ && service_->IsReady(AdFormat::Interstitial, settings_.interUnitId);
}

bool AdsController::IsRewardedReady() const {
    return sdkInitialized_ && service_->IsReady(AdFormat::Rewarded, settings_.rewardUnitId);
}

void AdsController::LoadInterstitial() {
    if (sdkInitialized_) service_->Load(AdFormat::Interstitial, settings_.interUnitId);
}

void AdsController::LoadRewardedAd() {
    if (sdkInitialized_) service_->Load(AdFormat::Rewarded, settings_.rewardUnitId);
}

// The new callbacks are registered before Show, so an outcome reported during that call already
// finds them. With no ad ready, failedToShow is called directly and not through the notification.
void AdsController::ShowInterstitial(std::function<void()> complete, std::function<void()> failedToShow) {
    OnInterstitialAdClosed.Unsubscribe(lastActionInterstitial_);
    OnInterstitialAdFailedToShow.Unsubscribe(lastFailedToShowActionInterstitial_);
    // Id 0 marks that nothing is registered, as when the caller passes no completion.
    lastActionInterstitial_ = complete ? OnInterstitialAdClosed.Subscribe(std::move(complete)) : 0;
    // Copied, not moved like complete, because the branch for no ready ad below still calls it.
    lastFailedToShowActionInterstitial_ =
        OnInterstitialAdFailedToShow.Subscribe(failedToShow ? failedToShow : std::function<void()>([] {}));
    if (IsInterstitialReady()) {
        service_->Show(AdFormat::Interstitial, settings_.interUnitId);
    } else if (failedToShow) {
        failedToShow();
    }
}

void AdsController::ShowRewarded(std::function<void()> complete) {
    OnRewardedAdCompleted.Unsubscribe(lastActionRewarded_);
    // The old completion is removed first, so a finished video rewards only the latest request.
    lastActionRewarded_ = complete ? OnRewardedAdCompleted.Subscribe(std::move(complete)) : 0;
    if (IsRewardedReady()) service_->Show(AdFormat::Rewarded, settings_.rewardUnitId);
}

// Passes one paid impression to analytics and attribution, each skipped when absent, and then to
// the listeners of AdRevenuePaid.
void AdsController::ReportRevenue(const AdInfo& info) {
    Log::Infof("Ad impression: {} from {} ({} USD)", AdFormatName(info.format), info.networkName, info.revenue);
    const std::string format = AdFormatName(info.format);
    if (analyticsController_ != nullptr) {
        AdImpression impression;
        impression.platform = settings_.mediationPlatformName;
        impression.source = info.networkName;
        impression.unitName = info.adUnitIdentifier;
        impression.format = format;
        impression.value = info.revenue;
        analyticsController_->ReportAdImpression(impression);
    }
    if (attribution_ != nullptr) {
        AttributionAdRevenue revenue;
        revenue.networkName = info.networkName;
        revenue.mediationType = settings_.mediationPlatformName;
        revenue.revenue = info.revenue;
        // Attribution has no separate fields here for the unit and format, so they travel as named
        // extras.
        revenue.extra = {{"ad_unit", info.adUnitIdentifier}, {"ad_type", format}};
        attribution_->LogAdRevenue(revenue);
    }
    AdRevenuePaid.Invoke(info, settings_.mediationPlatformName);
}

}  // namespace sr
