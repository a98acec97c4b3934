#pragma once

#include <array>
#include <string>
#include <string_view>

namespace sr {

class IAnalyticsService;
class IAttributionService;
class PrefStore;

/// How often the player used a menu, an offer or a mode: one stored counter
/// per event name (the key is the name itself), reported when it reaches one
/// of `ActionAmounts`. Race starts also tell attribution the player's level.
/// A data asset that lives for the whole run; the counters are kept even when
/// no event may be sent, so the milestones stay true to what the player did.
class UserFlowManager {
public:
    static constexpr std::array<int, 14> ActionAmounts{1, 2, 3, 5, 7, 10, 15, 25, 35, 50, 75, 100, 150, 250};
    static constexpr std::array<int, 5> RacesStartedAmount{1, 3, 7, 15, 40};
    static constexpr std::array<int, 13> XpExchangeAmounts{1, 3, 5, 10, 15, 25, 50, 75, 100, 150, 250, 500, 1000};
    static constexpr const char* RaceLaunchKey = "race_launch";
    static constexpr const char* RpExchangedKey = "UserFlow:RpExchanged";
    static constexpr const char* LevelAchievedEvent = "af_level_achieved";

    static constexpr const char* RewardedCashClickedEvent = "UserFlow:RewardedCashClicked";
    static constexpr const char* RewardedCashGrantedEvent = "UserFlow:RewardCashGranted";
    static constexpr const char* RewardedGemsClickedEvent = "UserFlow:RewardedGemsClicked";
    static constexpr const char* RewardedGemsGrantedEvent = "UserFlow:RewardGemsGranted";
    static constexpr const char* TestDriveClickedEvent = "UserFlow:TestDriveClicked";
    static constexpr const char* TestDriveUsedEvent = "UserFlow:TestDriveUsed";
    static constexpr const char* HighwayBattleInterShowEvent = "UserFlow:HighwayBattleInterShow";
    static constexpr const char* FreeDriveInterShowEvent = "UserFlow:FreeDriveInterShow";
    static constexpr const char* HighwayBattleClickEvent = "UserFlow:HighwayBattle";
    static constexpr const char* FreeDriveClickEvent = "UserFlow:FreeDrive";
    static constexpr const char* TournamentMenuClickEvent = "UserFlow:TournamentMenu";
    static constexpr const char* DoubleRewardBattleClickedEvent = "UserFlow:DoubleRewardBattleClicked";
    static constexpr const char* DoubleRewardBattleGrantedEvent = "UserFlow:DoubleRewardBattleGranted";
    static constexpr const char* DoubleRewardFreeDriveClickedEvent = "UserFlow:DoubleRewardFreeDriveClicked";
    static constexpr const char* DoubleRewardFreeDriveGrantedEvent = "UserFlow:DoubleRewardFreeDriveGranted";
    static constexpr const char* QualitySwitcherTriggeredPrefix = "UserFlow:QualitySwitcherTriggered:Index_";
    static constexpr const char* RaceMenuEvent = "UserFlow:RaceMenu";
    static constexpr const char* CarsMenuEvent = "UserFlow:CarsMenu";
    static constexpr const char* SettingsMenuEvent = "UserFlow:SettingsMenu";
    static constexpr const char* TournamentRaceEvent = "UserFlow:TournamentRace";
    static constexpr const char* TuningOpenedEvent = "UserFlow:TuningOpened";

    UserFlowManager(PrefStore& store, IAnalyticsService& analytics, IAttributionService& attribution)
        : store_(store), analytics_(analytics), attribution_(attribution) {}

    void RewardedCashClicked() { ProcessEvent(RewardedCashClickedEvent); }
    void RewardedCashGranted() { ProcessEvent(RewardedCashGrantedEvent); }
    void RewardedGemsClicked() { ProcessEvent(RewardedGemsClickedEvent); }
    void RewardedGemsGranted() { ProcessEvent(RewardedGemsGrantedEvent); }
    void TestDriveClicked() { ProcessEvent(TestDriveClickedEvent); }
    void TestDriveUsed() { ProcessEvent(TestDriveUsedEvent); }
    void HighwayBattleInterShow() { ProcessEvent(HighwayBattleInterShowEvent); }
    void FreeDriveInterShow() { ProcessEvent(FreeDriveInterShowEvent); }
    void HighwayBattleClick() { ProcessEvent(HighwayBattleClickEvent); }
    void FreeDriveClick() { ProcessEvent(FreeDriveClickEvent); }
    void TournamentMenuClick() { ProcessEvent(TournamentMenuClickEvent); }
    void DoubleRewardBattleClicked() { ProcessEvent(DoubleRewardBattleClickedEvent); }
    void DoubleRewardBattleGranted() { ProcessEvent(DoubleRewardBattleGrantedEvent); }
    void DoubleRewardFreeDriveClicked() { ProcessEvent(DoubleRewardFreeDriveClickedEvent); }
    void DoubleRewardFreeDriveGranted() { ProcessEvent(DoubleRewardFreeDriveGrantedEvent); }
    void QualitySwitcherTriggered(int qualityIndex) {
        ProcessEvent(QualitySwitcherTriggeredPrefix + std::to_string(qualityIndex));
    }
    void RaceMenuClicked() { ProcessEvent(RaceMenuEvent); }
    void CarsMenuClicked() { ProcessEvent(CarsMenuEvent); }
    void SettingsMenuClicked() { ProcessEvent(SettingsMenuEvent); }
    void TournamentRaceClick() { ProcessEvent(TournamentRaceEvent); }
    void TuningOpened() { ProcessEvent(TuningOpenedEvent); }

    /// Counts one occurrence of `eventName` and reports the counts listed in `ActionAmounts`.
    void ProcessEvent(std::string_view eventName);
    /// Every race start, restart and next race: counted under "race_launch"; the
    /// counts of `RacesStartedAmount` go to attribution as the level reached.
    void AnyRaceStarted();
    /// Research points bought: their total is kept and each threshold of
    /// `XpExchangeAmounts` it passes is reported.
    void XPExchangeClicked(int rpBought);

private:
    PrefStore& store_;
    IAnalyticsService& analytics_;
    IAttributionService& attribution_;
};

}  // namespace sr
