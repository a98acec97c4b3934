#pragma once

#include <functional>
#include <string>

namespace sr {

class CarTuningExperinceManager;
class PlayerCreditsData;
class PlayerDiamondsData;
class PrefStore;
class RacerLevelBalance;
class WinStreakData;
struct RewardsConfigHolder;

/// The long-lived assets a battle's results pay into. A battle scene without
/// them (a headless balancing run) records its outcome and pays nothing.
struct RaceRewardAssets {
    PrefStore* store = nullptr;  ///< the outcome is written as one group
    PlayerCreditsData* creditsData = nullptr;
    PlayerDiamondsData* diamondsData = nullptr;
    WinStreakData* winStreakData = nullptr;
    CarTuningExperinceManager* carTuningExperienceManager = nullptr;
    const RacerLevelBalance* racerLevelBalance = nullptr;
    const RewardsConfigHolder* rewardsConfigHolder = nullptr;
    /// Tells analytics what a battle paid (cash, experience, gems; again with the
    /// single amounts when doubled), a cup battle's apart; may be unset.
    std::function<void(bool tournament, int cash, int xp, int gems)> reportReward;
    /// The results' user-flow counts and race starts (next race, restart); may be unset.
    std::function<void(const std::string&)> recordUserFlow;
    std::function<void()> anyRaceStarted;

    bool complete() const {
        return store != nullptr && creditsData != nullptr && diamondsData != nullptr &&
               winStreakData != nullptr && carTuningExperienceManager != nullptr &&
               racerLevelBalance != nullptr && rewardsConfigHolder != nullptr;
    }
};

}  // namespace sr
