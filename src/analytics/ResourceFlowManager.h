#pragma once

#include <string_view>

namespace sr {

class IAnalyticsService;

/// Resource events: a currency ("Cash", "Gems", "Xp") entering the player's
/// hands (Source) or leaving them (Sink), with the item type and id that say why.
class ResourceFlowManager {
public:
    static constexpr const char* Cash = "Cash";
    static constexpr const char* Gems = "Gems";
    static constexpr const char* Xp = "Xp";
    /// Research points are reported as experience, a thousand to a point.
    static constexpr int XpPerResearchPoint = 1000;

    explicit ResourceFlowManager(IAnalyticsService& sdk) : sdk_(sdk) {}

    void AdsCashRewarded(int amount);
    void AdsGemsRewarded(int amount);
    void HighwayBattleReward(int cash, int xp, int gems);
    void TournamentReward(int cash, int xp, int gems);
    void FreeDriveReward(int cash, int xp);
    void TournamentBetPlaced(int cash, std::string_view cupId);
    void CarShopSpend(int cash, int gems, std::string_view carId);
    /// A repaint, rims or another look bought for cash.
    void CarVisualsSpend(int cash, std::string_view visualsId);
    /// A stage bought (cash) or researched (research points); item id "Engine_2" and the like.
    void CarPerformanceSpend(int cash, int rp, std::string_view partName, int stage);
    /// Research points bought with gems.
    void XPExchange(int rpAmount, int gemsAmount);

private:
    void Source(std::string_view currency, long long amount, std::string_view itemType, std::string_view itemId);
    void Sink(std::string_view currency, long long amount, std::string_view itemType, std::string_view itemId);
    /// The three reward currencies, each when above 0.
    void Reward(int cash, int xp, int gems, std::string_view itemId);

    IAnalyticsService& sdk_;
};

}  // namespace sr
