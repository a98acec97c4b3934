/*
 * Plugs ads into a results controller by filling its callback members. Both Connect overloads ask
 * the services for the ads controller first and leave the results untouched when there is none;
 * otherwise they add an interstitial step to the host and give the results callbacks that run
 * through that step and through the rewarded video.
 */
#include "scenes/RaceAds.h"

#include "ads/AdsController.h"
#include "ads/InterstitialShowController.h"
#include "platform/core/GameObject.h"
#include "race/FreestyleResultController.h"
#include "race/RaceResultController.h"

namespace sr {

namespace {
AdsController* AdsOf(const RaceAdServices& services) {
    return services.adsController ? services.adsController() : nullptr;
}

/// The rewarded video as the results screens use it: ready now? and play it, granting only a full view.
template <typename Results>
void ConnectRewardedVideo(Results& results, AdsController* ads) {
    if (ads == nullptr) return;
    // Both lambdas keep the raw pointer, so the ads controller has to outlive the results that
    // call them.
    results.rewardedVideoReady = [ads] { return ads->IsRewardedReady(); };
    results.showRewardedVideo = [ads](std::function<void()> onGranted) { ads->ShowRewarded(std::move(onGranted)); };
}
}  // namespace

InterstitialShowController& RaceAds::AddInterstitialStep(GameObject& host, const RaceAdServices& services,
                                                         bool isPreRace, bool isHighwayBattle,
                                                         ShutterController* shutter) {
    auto& step = host.AddComponent<InterstitialShowController>();
    step.isPreRace = isPreRace;
    step.isHighwayBattle = isHighwayBattle;
    step.adFreqManager = services.frequency;
    // Not checked here: a caller that comes directly, not through Connect, can get a step whose
    // adsController is null.
    step.adsController = AdsOf(services);
    step.shutterController = shutter;
    step.recordUserFlow = services.recordUserFlow;
    return step;
}

void RaceAds::Connect(GameObject& host, RaceResultController& results, const RaceAdServices& services) {
    AdsController* ads = AdsOf(services);
    if (ads == nullptr) return;
    // A tournament battle's results never show one: they go straight on.
    InterstitialShowController& step = AddInterstitialStep(host, services, false, true, nullptr);
    // The lambda refers to the component on the host, so the host must live as long as the results
    // can still leave through it.
    results.showInterstitial = [&step](std::function<void()> after) { step.ShowInterThen(std::move(after)); };
    ConnectRewardedVideo(results, ads);
}

void RaceAds::Connect(GameObject& host, FreestyleResultController& results, const RaceAdServices& services) {
    AdsController* ads = AdsOf(services);
    // Returning before the step is added keeps the host free of an idle component.
    if (ads == nullptr) return;
    InterstitialShowController& step = AddInterstitialStep(host, services, false, false, nullptr);
    results.interstitialStep = [&step](std::function<void()> after) { step.ShowInterThen(std::move(after)); };
    ConnectRewardedVideo(results, ads);
}

}  // namespace sr
