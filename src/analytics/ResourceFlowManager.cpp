/*
 * Translates purchases and rewards into resource events, one per currency. The public methods pick
 * the currency, item type and item id, then go through Source for income or Sink for spending,
 * where the check for collecting sits. Research points are converted to experience on the way, so
 * both share one currency in the reports.
 */
#include "analytics/ResourceFlowManager.h"

#include <string>

#include "platform/services/IAnalyticsService.h"

namespace sr {

void ResourceFlowManager::Source(std::string_view currency, long long amount, std::string_view itemType,
                                 std::string_view itemId) {
    if (!sdk_.IsCollecting()) return;
    sdk_.ResourceEvent(ResourceFlowType::Source, currency, amount, itemType, itemId);
}

void ResourceFlowManager::Sink(std::string_view currency, long long amount, std::string_view itemType,
                               std::string_view itemId) {
    if (!sdk_.IsCollecting()) return;
    sdk_.ResourceEvent(ResourceFlowType::Sink, currency, amount, itemType, itemId);
}

void ResourceFlowManager::AdsCashRewarded(int amount) { Source(Cash, amount, "AdReward", "RewardedAdsCash"); }

void ResourceFlowManager::AdsGemsRewarded(int amount) { Source(Gems, amount, "AdReward", "RewardedAdsGems"); }

// A currency at zero or below sends no event, which is how FreeDriveReward leaves out gems by
// passing 0. A reward of 500 cash, 20 xp and 0 gems makes two events.
void ResourceFlowManager::Reward(int cash, int xp, int gems, std::string_view itemId) {
    if (cash > 0) Source(Cash, cash, "Reward", itemId);
    if (xp > 0) Source(Xp, xp, "Reward", itemId);
    if (gems > 0) Source(Gems, gems, "Reward", itemId);
}

void ResourceFlowManager::HighwayBattleReward(int cash, int xp, int gems) { Reward(cash, xp, gems, "HighwayBattle"); }

void ResourceFlowManager::TournamentReward(int cash, int xp, int gems) { Reward(cash, xp, gems, "Tournament"); }

void ResourceFlowManager::FreeDriveReward(int cash, int xp) { Reward(cash, xp, 0, "FreeRide"); }

void ResourceFlowManager::TournamentBetPlaced(int cash, std::string_view cupId) {
    if (cash > 0) Sink(Cash, cash, "TournamentBet", cupId);
}

void ResourceFlowManager::CarShopSpend(int cash, int gems, std::string_view carId) {
    if (cash > 0) Sink(Cash, cash, "Car", carId);
    if (gems > 0) Sink(Gems, gems, "Car", carId);
}

void ResourceFlowManager::CarVisualsSpend(int cash, std::string_view visualsId) {
    if (cash > 0) Sink(Cash, cash, "Visuals", visualsId);
}

void ResourceFlowManager::CarPerformanceSpend(int cash, int rp, std::string_view partName, int stage) {
    // Sink checks this too; returning here avoids building the item id string when no event would
    // be sent.
    if (!sdk_.IsCollecting()) return;
    const std::string itemId = std::string(partName) + "_" + std::to_string(stage);
    if (cash > 0) Sink(Cash, cash, "StageUpgrade", itemId);
    // The cast comes before the multiplication so that the product is computed in 64 bits:
    // 3,000,000 points make 3,000,000,000, too large for a 32-bit int.
    if (rp > 0) Sink(Xp, static_cast<long long>(rp) * XpPerResearchPoint, "StageUpgrade", itemId);
}

// One exchange is recorded as a pair under the same item type and id, gems out and experience in,
// so the two sides can be matched. Buying 5 points is reported as 5000 Xp.
void ResourceFlowManager::XPExchange(int rpAmount, int gemsAmount) {
    Sink(Gems, gemsAmount, "RpExchange", "RpPack");
    Source(Xp, static_cast<long long>(rpAmount) * XpPerResearchPoint, "RpExchange", "RpPack");
}

}  // namespace sr
