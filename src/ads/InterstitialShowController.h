#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Notification.h"

namespace sr {

class AdFrequencyManager;
class AdsController;
class ShutterController;

/// The interstitial step on the screens before and after a race: closes the
/// shutter, shows an interstitial when the placement is due and one is ready,
/// and raises `AfterInter` when the flow may go on - after the ad is closed,
/// when it fails to show, or at once when none is shown.
class InterstitialShowController : public Component {
public:
    static constexpr const char* kHighwayBattleInterShow = "UserFlow:HighwayBattleInterShow";
    static constexpr const char* kFreeDriveInterShow = "UserFlow:FreeDriveInterShow";
    static constexpr float kShutterSeconds = 0.1f;

    bool isPreRace = true;        ///< the screen comes before the race
    bool isHighwayBattle = true;  ///< a highway battle, else a free drive
    Notification<> AfterInter;
    AdFrequencyManager* adFreqManager = nullptr;
    AdsController* adsController = nullptr;  ///< none: no interstitial, the flow goes straight on
    ShutterController* shutterController = nullptr;
    /// Counts a user-flow event by name; unset: not counted.
    std::function<void(const std::string&)> recordUserFlow;

    /// The screen's continue action: the pre-race or the post-race placement.
    void ShowInter();
    void ShowPreRace();
    void ShowPostRace();
    /// `ShowInter` with `next` run once, with `AfterInter`.
    void ShowInterThen(std::function<void()> next);

    /// True while an interstitial of this step is on screen.
    bool showing() const { return showing_; }

private:
    void Show(bool due, void (AdFrequencyManager::*shown)());
    void Continue();

    bool showing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sr
