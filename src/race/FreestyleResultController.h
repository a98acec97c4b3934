#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "platform/core/Routine.h"

namespace sr {

class CanvasGroup;
class CarTuningExperienceDisplayController;
class CarTuningExperinceManager;
class GamePauseController;
class PlayerCarList;
class PlayerCreditsDisplayController;
class PrefStore;
class ShutterController;
class Text;
class TrackMilestoneDisplayController;
class TrackMilestoneManager;
class WalletData;

/// The end of a free drive: freezes the run, shows the points, records the
/// drive on the car, pays the track's milestone cash and the research
/// experience of the score, offers a doubled reward for a rewarded video when
/// cash was paid, and leads back to the garage or into another run.
class FreestyleResultController : public Component {
public:
    static constexpr const char* kGarageScene = "Garage_scene";
    static constexpr float kLeaveDelay = 0.1f;        ///< s of real time after the shutter closes
    static constexpr float kButtonsFadeTime = 1.0f;   ///< s of real time
    static constexpr float kMilestoneSnapTime = 0.2f;     ///< s
    static constexpr float kMilestoneAnimationTime = 2.0f;  ///< s of real time
    static constexpr float kBalanceSnapTime = 0.2f;       ///< s
    static constexpr float kCashRollTime = 3.0f;          ///< s of real time
    static constexpr float kExperienceRollTime = 2.0f;    ///< s of real time
    static constexpr int kXpScoreDivisor = 40;        ///< points per unit of experience before the multiplier
    static constexpr const char* kDoubleClickedFlow = "UserFlow:DoubleRewardFreeDriveClicked";
    static constexpr const char* kDoubleGrantedFlow = "UserFlow:DoubleRewardFreeDriveGranted";
    /// A restart is a free drive started again.
    static constexpr const char* kRestartFlow = "UserFlow:FreeDrive";

    /// What the run reported at its end.
    struct Result {
        bool byCrash = false;
        int playerScore = 0;
        int playerHpUsed = 0;
        float raceDistance = 0.0f;  ///< km
    };

    /// Called once, when the run ends (`raceDistance` in kilometres; the crash flag changes nothing).
    void EndRace(bool byCrash, int playerScore, int playerHpUsed, float raceDistance);
    /// The garage button: the shutter closes, then (unless the reward was doubled) the interstitial step.
    void LoadGarageInter();
    /// The restart button: the same, then the scene again.
    void RestartMatchInter();
    /// The double-reward button: asks for a rewarded video.
    void DoubleReward();
    void LoadGarage();
    void RestartMatch();
    /// The rewarded video was watched to its end: the rewards are paid again.
    void OnDoubleRewardGranted();

    /// The experience a score earns: (int)(mult × score / 40), the score not cut to multiples of 40.
    static int ExperienceForScore(float freeDriveScoreXpMult, int playerScore);

    GameObject* raceUI = nullptr;            ///< the driving overlay, hidden at the end
    GameObject* raceResultUI = nullptr;      ///< the results overlay, shown at the end
    GamePauseController* gamePauseController = nullptr;
    ShutterController* shutterController = nullptr;
    GameObject* restartButton = nullptr;
    GameObject* DoubleRewardButton = nullptr;
    CanvasGroup* buttonsHolder = nullptr;
    Text* resultPointsText = nullptr;        ///< "+" points " pts"
    GameObject* XPRewards = nullptr;         ///< the research reward row
    GameObject* CashRewards = nullptr;       ///< the cash reward row
    Text* rewardCreditsText = nullptr;       ///< "+" cash " CR"
    Text* rewardXpText = nullptr;            ///< "+" experience / 100 " RP"
    PlayerCarList* playerCarList = nullptr;  ///< the car's free-drive statistics
    WalletData* creditsData = nullptr;
    PrefStore* store = nullptr;  ///< the run's statistics and rewards are stored as one group
    float FreeDriveScoreXpMult = 1.0f;
    bool testDriveInProgress = false;  ///< a test drive earns no experience and cannot be restarted

    /// The track's milestone ring: adds the points, returns the cash of the milestones passed.
    std::function<int(int playerScore, int playerHpUsed, float raceDistance)> milestoneCashReward;
    TrackMilestoneManager* currentTrackMilestoneManager = nullptr;  ///< the ring `milestoneCashReward` pays from
    /// The ring on the results: shown as it stood, then run on by the run's points over 2 s.
    TrackMilestoneDisplayController* milestoneDisplayController = nullptr;
    /// Pays experience to the current car; returns the research points gained.
    std::function<int(int xp)> addExperienceToCurrentCar;
    /// The current car's research points, for the balance on the results; may be null.
    CarTuningExperinceManager* carTuningExperienceManager = nullptr;
    /// The balances on the results: shown as they stood, then rolled to the new ones after each payment.
    PlayerCreditsDisplayController* creditsDisplayController = nullptr;
    CarTuningExperienceDisplayController* carTuningExperienceDisplayController = nullptr;
    std::function<bool()> rewardedVideoReady;                      ///< unset: never ready
    std::function<void(std::function<void()>)> showRewardedVideo;  ///< calls back on a full view
    std::function<void(std::function<void()>)> interstitialStep;   ///< unset: straight on
    std::function<void(const std::string&)> recordUserFlow;
    /// Counts a race start (the restart); unset: not counted.
    std::function<void()> anyRaceStarted;

    /// The rewards paid (cash, experience), for analytics; raised again, with the single amounts, when doubled.
    Notification<int, int> FreeDriveReward;

    std::optional<Result> result;
    int rewardXp = 0;
    int rewardCash = 0;
    bool doubleRewardUsed = false;

private:
    int PayMilestoneReward(const Result& r);
    int PayExperienceReward(int playerScore);
    void PayCash(int amount, int shown);
    void PayExperience(int amount, int shown);
    void StoreCurrentCarRecord();
    void ShowButtons(bool shown);
    Routine FadeButtonsIn();
    Routine LeaveAfterDelay(bool toGarage);
    void Leave(bool toGarage);

    bool leaving_ = false;
};

}  // namespace sr
