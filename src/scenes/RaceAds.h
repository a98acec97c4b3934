#pragma once

#include <functional>
#include <string>

namespace sr {

class AdFrequencyManager;
class AdsController;
class FreestyleResultController;
class GameObject;
class InterstitialShowController;
class RaceResultController;
class ShutterController;

/// What the ad placements of a scene are built with.
struct RaceAdServices {
    /// The ads controller started by the boot; unset or null: no ads (headless balancing runs).
    std::function<AdsController*()> adsController;
    AdFrequencyManager* frequency = nullptr;
    /// Counts a user-flow event by name; unset: not counted.
    std::function<void(const std::string&)> recordUserFlow;
};

/// Joins the ad placements to the screens around races: the interstitial step
/// on the way out of a race's results (and before a race, in the garage) and
/// the rewarded video behind the results' doubled reward.
class RaceAds {
public:
    /// An interstitial step on `host`; `isPreRace` before a race, else after it.
    static InterstitialShowController& AddInterstitialStep(GameObject& host, const RaceAdServices& services,
                                                           bool isPreRace, bool isHighwayBattle,
                                                           ShutterController* shutter);
    /// A battle's results: leaving goes through the post-race interstitial; DOUBLE REWARD plays a video.
    static void Connect(GameObject& host, RaceResultController& results, const RaceAdServices& services);
    /// A free drive's results, the same.
    static void Connect(GameObject& host, FreestyleResultController& results, const RaceAdServices& services);
};

}  // namespace sr
