/*
 * Reads the gem reward from the frequency manager, or 0 without one.
 */
#include "ads/GemsForVideo.h"

#include "ads/AdFrequencyManager.h"

namespace sr {

int GemsForVideo::Amount() const {
    return adFrequencyManager != nullptr ? adFrequencyManager->GetGemsRewardForVideoAd() : 0;
}

}  // namespace sr
