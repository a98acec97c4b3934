#pragma once

#include <functional>
#include <string>

#include "platform/services/IAdMediationService.h"

namespace sr {

/// Where the local ad network puts its ads on screen: the game's own
/// full-screen ad card. The display runs its timer and reports back on the
/// main thread.
class IAdDisplay {
public:
    struct Request {
        AdFormat format = AdFormat::Interstitial;
        std::string unitId;
        std::string advertiser;   ///< the made-up advertiser shown on the card
        float seconds = 5.0f;     ///< the interstitial's wait before it may close, the video's length
        std::function<void()> onRewardEarned;  ///< the video ran to its end (rewarded only)
        std::function<void()> onClicked;
        std::function<void()> onClosed;        ///< the card is gone; always the last call
    };

    virtual ~IAdDisplay() = default;
    /// Puts the card up; false when it cannot (another ad is on screen), and then nothing is called.
    virtual bool Present(Request request) = 0;
};

}  // namespace sr
