#pragma once

#include <string>

#include "platform/store/JsonRecord.h"

namespace sr {

/// How the game's own ad network behaves: whether it has ads to give, how long
/// a load takes, how long the ads last and what an impression earns.
struct LocalAdNetworkSettings {
    /// false: every load fails (for trying out the retry and the screens without ads).
    bool fill = true;
    float loadSeconds = 0.5f;          ///< real seconds from a load request to its answer
    float interstitialSeconds = 5.0f;  ///< before the interstitial's close button opens
    float rewardedSeconds = 15.0f;     ///< the rewarded video's length
    double interstitialRevenue = 0.004;  ///< USD an impression
    double rewardedRevenue = 0.012;
    std::string networkName = "StreetRacer Local Ads";
};
SR_JSON_RECORD(LocalAdNetworkSettings, fill, loadSeconds, interstitialSeconds, rewardedSeconds, interstitialRevenue,
               rewardedRevenue, networkName)

}  // namespace sr
