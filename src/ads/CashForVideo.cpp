/*
 * Reads the cash reward from the frequency manager, or 0 without one.
 */
#include "ads/CashForVideo.h"

#include "ads/AdFrequencyManager.h"

namespace sr {

int CashForVideo::Amount() const {
    return adFrequencyManager != nullptr ? adFrequencyManager->GetCashRewardForVideoAd() : 0;
}

}  // namespace sr
