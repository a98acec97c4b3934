#pragma once

#include <string>
#include <string_view>

#include "car/CarsExplorationReporter.h"
#include "tuning/TuningReporter.h"

namespace sr {

class AnalyticsController;
class UserFlowManager;

/// Where the game's parts report what the player did: it hands each report to
/// the analytics controller's managers once they exist, and drops it before
/// (the boot's own reports come after analytics is up). Owned by the game's
/// long-lived assets; the start-up scene names the controller.
class AnalyticsReporter : public CarsExplorationReporter, public TuningReporter {
public:
    explicit AnalyticsReporter(UserFlowManager& userFlow) : userFlow_(userFlow) {}

    void SetController(AnalyticsController* controller) { controller_ = controller; }
    AnalyticsController* controller() const { return controller_; }
    UserFlowManager& userFlow() { return userFlow_; }

    // Cars (the garage).
    void CarBought(std::string_view carId, int playersCarAmount) override;
    void RacesDone(std::string_view carId, int racesCount, int winsCount) override;
    void FreeDriveMilestone(std::string_view carId, float prevDistanceDriven, float currDistanceDriven,
                            int totalDamageSum) override;
    // Tuning.
    void CarPerformanceSpend(int cash, int rp, std::string_view partName, int stage) override;
    void MaxUpgradeReached(std::string_view carId) override;
    void UpgradesResearched(std::string_view carId, int rpUsedBefore, int amount) override;

    // Money in and out.
    void CarShopSpend(int cash, int gems, std::string_view carId);
    void CarVisualsSpend(int cash, std::string_view visualsId);
    void TournamentBetPlaced(int cash, std::string_view cupId);
    void HighwayBattleReward(int cash, int xp, int gems);
    void TournamentReward(int cash, int xp, int gems);
    void FreeDriveReward(int cash, int xp);
    void AdsCashRewarded(int amount);
    void AdsGemsRewarded(int amount);
    /// Research points bought with gems on one visit of the exchange page.
    void ResearchPointsBought(int rpBought, int gemsSpent);

    // Career.
    void BattleWin(int winsCount, int totalRaces);
    void TournamentWin(int winsCount, int totalCupTournaments, std::string_view cupId);
    void OpponentDifficultyGain(float prMult, float prevMaxPrMult, int totalRaces);
    /// A free drive's distance (km) on top of the total before it, for the whole career.
    void CareerFreeDrive(float prevDistanceDriven, float currDistanceDriven, int totalDamageSum);

    // Menus and modes (counted even before analytics is up: they are the player's counts).
    void UserFlow(std::string_view eventName);
    void AnyRaceStarted();

private:
    AnalyticsController* Ready() const;

    UserFlowManager& userFlow_;
    AnalyticsController* controller_ = nullptr;
};

}  // namespace sr
