/*
 * Runs the ad step between a screen and what follows it. The race side and mode pick a placement,
 * the frequency manager says whether it is due, and Show either asks the ads controller for the ad
 * or goes straight on. Both routes end in AfterInter.
 */
#include "ads/InterstitialShowController.h"

#include "ads/AdFrequencyManager.h"
#include "ads/AdsController.h"
#include "platform/core/Log.h"
#include "race/ShutterController.h"

namespace sr {

void InterstitialShowController::ShowInter() { isPreRace ? ShowPreRace() : ShowPostRace(); }

void InterstitialShowController::ShowInterThen(std::function<void()> next) {
    // The id is known only when Subscribe returns, after the handler has been built, so the two
    // share it through a pointer. The handler uses it to remove itself.
    auto id = std::make_shared<Notification<>::Id>(0);
    *id = AfterInter.Subscribe([this, id, next = std::move(next)] {
        AfterInter.Unsubscribe(*id);
        if (next) next();
    });
    ShowInter();
}

void InterstitialShowController::ShowPreRace() {
    if (shutterController != nullptr) shutterController->ShutterClose(kShutterSeconds);
    if (adFreqManager == nullptr) {
        Continue();
        return;
    }
    if (isHighwayBattle) {
        // Asking also counts the opportunity, so ask once per visit: at a frequency of 3 two
        // visits are counted and the third is due. The second argument is the matching restart for
        // when the ad is closed.
        Show(adFreqManager->ShowInterPreHB(), &AdFrequencyManager::InterPreHBShown);
    } else {
        Show(adFreqManager->ShowInterPreFD(), &AdFrequencyManager::InterPreFDShown);
    }
}

void InterstitialShowController::ShowPostRace() {
    if (shutterController != nullptr) shutterController->ShutterClose(kShutterSeconds);
    if (adFreqManager == nullptr) {
        Continue();
        return;
    }
    if (isHighwayBattle) {
        Show(adFreqManager->ShowInterPostHB(), &AdFrequencyManager::InterPostHBShown);
    } else {
        Show(adFreqManager->ShowInterPostFD(), &AdFrequencyManager::InterPostFDShown);
    }
}

void InterstitialShowController::Show(bool due, void (AdFrequencyManager::*shown)()) {
    // A due placement with no ad ready goes on without restarting its count, so it is due again
    // next time.
    if (!due || adsController == nullptr || !adsController->IsInterstitialReady()) {
        Continue();
        return;
    }
    // Set before the request, because a failure reported at once clears it again.
    showing_ = true;
    // The ads controller outlives this screen: its callbacks do nothing once the screen is gone.
    std::weak_ptr<bool> alive = alive_;
    // Copied out so that the close callback can restart the count without touching this object,
    // which may be gone by then.
    AdFrequencyManager* frequency = adFreqManager;
    adsController->ShowInterstitial(
        [this, alive, frequency, shown] {
            (frequency->*shown)();  // the placement's count and the shared interval restart
            if (alive.expired()) return;
            showing_ = false;
            Continue();
        },
        [this, alive] {
            if (alive.expired()) return;
            showing_ = false;
            Continue();
        });
    if (recordUserFlow) recordUserFlow(isHighwayBattle ? kHighwayBattleInterShow : kFreeDriveInterShow);
}

void InterstitialShowController::Continue() { AfterInter.Invoke(); }

}  // namespace sr
