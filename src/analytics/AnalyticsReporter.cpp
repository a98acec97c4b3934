/*
 * Forwards the game's reports to the manager that handles them, so callers need not know whether
 * analytics is running. Reports for the controller's managers pass through Ready() and are
 * dropped, not queued, while it returns null. Player counts take another path: they go straight to
 * userFlow_, which needs no controller. ResearchPointsBought uses both paths.
 */
#include "analytics/AnalyticsReporter.h"

#include "analytics/AnalyticsController.h"
#include "analytics/UserFlowManager.h"

namespace sr {

// The controller sets its initialized flag only after creating all three managers, so a non-null
// result lets the callers here dereference any of them without a further check.
AnalyticsController* AnalyticsReporter::Ready() const {
    return controller_ != nullptr && controller_->IsInitialized() ? controller_ : nullptr;
}

void AnalyticsReporter::CarBought(std::string_view carId, int playersCarAmount) {
    if (auto* c = Ready()) c->CarsExploration->CarBought(carId, playersCarAmount);
}

void AnalyticsReporter::RacesDone(std::string_view carId, int racesCount, int winsCount) {
    if (auto* c = Ready()) c->CarsExploration->RacesDone(carId, racesCount, winsCount);
}

void AnalyticsReporter::FreeDriveMilestone(std::string_view carId, float prevDistanceDriven, float currDistanceDriven,
                                           int totalDamageSum) {
    if (auto* c = Ready()) c->CarsExploration->FreeDriveMilestone(carId, prevDistanceDriven, currDistanceDriven, totalDamageSum);
}

void AnalyticsReporter::CarPerformanceSpend(int cash, int rp, std::string_view partName, int stage) {
    if (auto* c = Ready()) c->ResourceFlow->CarPerformanceSpend(cash, rp, partName, stage);
}

void AnalyticsReporter::MaxUpgradeReached(std::string_view carId) {
    if (auto* c = Ready()) c->CarsExploration->MaxUpgradeReached(carId);
}

// The last argument is the amount just added, not the new total. With 4 points used before and 12
// added, the manager compares 4 with 16 and reports the thresholds 5 and 15.
void AnalyticsReporter::UpgradesResearched(std::string_view carId, int rpUsedBefore, int amount) {
    if (auto* c = Ready()) c->CarsExploration->UpgradesResearched(carId, rpUsedBefore, amount);
}

void AnalyticsReporter::CarShopSpend(int cash, int gems, std::string_view carId) {
    if (auto* c = Ready()) c->ResourceFlow->CarShopSpend(cash, gems, carId);
}

void AnalyticsReporter::CarVisualsSpend(int cash, std::string_view visualsId) {
    if (auto* c = Ready()) c->ResourceFlow->CarVisualsSpend(cash, visualsId);
}

void AnalyticsReporter::TournamentBetPlaced(int cash, std::string_view cupId) {
    if (auto* c = Ready()) c->ResourceFlow->TournamentBetPlaced(cash, cupId);
}

void AnalyticsReporter::HighwayBattleReward(int cash, int xp, int gems) {
    if (auto* c = Ready()) c->ResourceFlow->HighwayBattleReward(cash, xp, gems);
}

void AnalyticsReporter::TournamentReward(int cash, int xp, int gems) {
    if (auto* c = Ready()) c->ResourceFlow->TournamentReward(cash, xp, gems);
}

void AnalyticsReporter::FreeDriveReward(int cash, int xp) {
    if (auto* c = Ready()) c->ResourceFlow->FreeDriveReward(cash, xp);
}

void AnalyticsReporter::AdsCashRewarded(int amount) {
    if (auto* c = Ready()) c->ResourceFlow->AdsCashRewarded(amount);
}

void AnalyticsReporter::AdsGemsRewarded(int amount) {
    if (auto* c = Ready()) c->ResourceFlow->AdsGemsRewarded(amount);
}

// The stored total grows before the Ready() check, so points bought while analytics is down still
// count towards later thresholds; the gem and experience events for such a purchase are dropped.
void AnalyticsReporter::ResearchPointsBought(int rpBought, int gemsSpent) {
    userFlow_.XPExchangeClicked(rpBought);
    if (auto* c = Ready()) c->ResourceFlow->XPExchange(rpBought, gemsSpent);
}

void AnalyticsReporter::BattleWin(int winsCount, int totalRaces) {
    if (auto* c = Ready()) c->RacingProgress->BattleWin(winsCount, totalRaces);
}

void AnalyticsReporter::TournamentWin(int winsCount, int totalCupTournaments, std::string_view cupId) {
    if (auto* c = Ready()) c->RacingProgress->TournamentWin(winsCount, totalCupTournaments, cupId);
}

void AnalyticsReporter::OpponentDifficultyGain(float prMult, float prevMaxPrMult, int totalRaces) {
    if (auto* c = Ready()) c->RacingProgress->OpponentDifficultyGain(prMult, prevMaxPrMult, totalRaces);
}

// Feeds the career list, which runs to 10000 km, while FreeDriveMilestone above feeds the per-car
// list, which ends at 1000 km. The two need different starting distances: the career total here,
// the car's own total there.
void AnalyticsReporter::CareerFreeDrive(float prevDistanceDriven, float currDistanceDriven, int totalDamageSum) {
    if (auto* c = Ready()) c->RacingProgress->FreeDriveMilestone(prevDistanceDriven, currDistanceDriven, totalDamageSum);
}

// There is no Ready() check because the counter lives in the store behind userFlow_ and has to
// advance even with no controller set.
void AnalyticsReporter::UserFlow(std::string_view eventName) { userFlow_.ProcessEvent(eventName); }

void AnalyticsReporter::AnyRaceStarted() { userFlow_.AnyRaceStarted(); }

}  // namespace sr
