#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/RewardsConfig.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "progression/RacerLevelBalance.h"
#include "progression/RewardsConfigHolder.h"

namespace sr {
namespace {

TEST(RacerLevelBalance, LevelTableGrowsByThirtyPercentInSinglePrecision) {
    RewardsConfigHolder holder;
    const RacerLevelBalance balance(holder);
    const std::vector<int> cash{1000, 1300, 1689, 2195, 2853, 3708, 4820, 6266, 8145};
    ASSERT_EQ(balance.RacerLevels.size(), cash.size());
    for (std::size_t i = 0; i < cash.size(); ++i) {
        const RacerLevel& level = balance.RacerLevels[i];
        EXPECT_EQ(level.LevelIndex, static_cast<int>(i));
        EXPECT_EQ(level.LevelName, balance.RacerLevelNames[i]);
        EXPECT_EQ(level.PerformanceIndex, 150 + 100 * static_cast<int>(i));
        EXPECT_EQ(level.CashRewardForWin, cash[i]) << "level " << level.LevelName;
    }
}

struct RewardCase {
    const char* name;
    int playerPR;
    int opponentPR;
    int cash;     ///< for a win
    int winXp;
    int loseXp;
};

class BattleReward : public ::testing::TestWithParam<RewardCase> {
protected:
    RewardsConfigHolder holder;
    RacerLevelBalance balance{holder};
};

TEST_P(BattleReward, CashAndExperienceFollowTheRatingsRatio) {
    const RewardCase& c = GetParam();
    EXPECT_EQ(balance.CalculateCashReward(c.playerPR, c.opponentPR), c.cash);
    EXPECT_EQ(balance.CalculateXPReward(true, c.playerPR, c.opponentPR), c.winXp);
    EXPECT_EQ(balance.CalculateXPReward(false, c.playerPR, c.opponentPR), c.loseXp);
}

INSTANTIATE_TEST_SUITE_P(
    Ratings, BattleReward,
    ::testing::Values(
        // r = 1.1 against a B class car: 1.21 · 2853, 1.331 · 600 and 1.331 · 150.
        RewardCase{"StrongerRival", 500, 550, 3400, 790, 190},
        // r = 1: the class's cash in whole hundreds, the bases themselves.
        RewardCase{"EqualRatingsWeakestClass", 150, 150, 1000, 600, 150},
        RewardCase{"EqualRatingsClassC", 400, 400, 2100, 600, 150},
        // r = 0.5: a quarter of the cash, an eighth of the experience.
        RewardCase{"WeakerRival", 900, 450, 500, 70, 10},
        // Far above the top class: the X class (8145), still scaled by r squared.
        RewardCase{"AboveTheTopClass", 1000, 2000, 32500, 4800, 1200},
        // Below 100 still counts as the weakest class.
        RewardCase{"RatingBelowTheWeakestClass", 90, 90, 1000, 600, 150},
        // A player rating of 0 makes the ratio infinite: nothing is paid.
        RewardCase{"PlayerRatingZero", 0, 500, 0, 0, 0},
        RewardCase{"OpponentRatingZero", 500, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.name); });

TEST(RewardsConfigHolder, RemoteRecordScalesEveryRewardBeforeTheRounding) {
    RewardsConfig config;
    config.HbC = 1500;
    config.HbXp = 2000;
    config.HbSc = 1300;
    config.Dst = 2500;
    config.CCl = 500;
    config.FdXp = 750;
    RewardsConfigHolder holder;
    holder.InitializeFromConfig(config);
    EXPECT_FLOAT_EQ(holder.HighwayBattleCashMult, 1.5f);
    EXPECT_FLOAT_EQ(holder.HighwayBattleResultXpMult, 2.0f);
    EXPECT_FLOAT_EQ(holder.HighwayBattleScoreXpMult, 1.3f);
    EXPECT_FLOAT_EQ(holder.DistanceDrivenScoreMult, 2.5f);
    EXPECT_FLOAT_EQ(holder.CloseCallScoreMult, 0.5f);
    EXPECT_FLOAT_EQ(holder.FreeDriveScoreXpMult, 0.75f);

    const RacerLevelBalance balance(holder);
    // 1.5 · 1.21 · 2853 / 100 = 51.78…: the half comes before the cut to hundreds.
    EXPECT_EQ(balance.CalculateCashReward(500, 550), 5100);
    EXPECT_EQ(balance.CalculateXPReward(true, 500, 550), 1590);
    // The built-in record holds the built-in multipliers.
    RewardsConfigHolder defaults;
    defaults.InitializeFromConfig(RewardsConfig{});
    EXPECT_FLOAT_EQ(defaults.HighwayBattleScoreXpMult, 0.65f);
    EXPECT_FLOAT_EQ(defaults.DistanceDrivenScoreMult, 3.0f);
}

// A served record can hold any whole number: a negative multiplier would take
// rewards away and a huge one carry them past an int, so both are held and logged.
TEST(RewardsConfigHolder, OutOfRangeMultipliersAreHeldAndLogged) {
    LogCapture capture;
    RewardsConfig config;
    config.HbC = 2'000'000'000;
    config.HbXp = -500;
    config.FdXp = 2'000'000'000;
    config.CCl = RewardsConfigHolder::MaxPerMille;
    RewardsConfigHolder holder;
    holder.InitializeFromConfig(config);
    EXPECT_FLOAT_EQ(holder.HighwayBattleCashMult, 100.0f);
    EXPECT_FLOAT_EQ(holder.HighwayBattleResultXpMult, 0.0f);
    EXPECT_FLOAT_EQ(holder.FreeDriveScoreXpMult, 100.0f);
    EXPECT_FLOAT_EQ(holder.CloseCallScoreMult, 100.0f) << "the bound itself is in range";
    int warnings = 0;
    for (const LogEntry& entry : capture.Entries()) warnings += entry.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 3);
    // A top-class win pays a hundred times its unrounded 32580 (32500 at the built-in
    // multiplier, cut to hundreds), not a wrapped-round number.
    const RacerLevelBalance balance(holder);
    EXPECT_EQ(balance.CalculateCashReward(1000, 2000), 3'258'000);
    EXPECT_EQ(balance.CalculateXPReward(true, 1000, 2000), 0) << "no negative experience";
}

TEST(RacerLevelBalance, AShortLevelTableIsLoggedNotOverrun) {
    Log::SetConsoleEnabled(false);
    RewardsConfigHolder holder;
    RacerLevelBalance balance(holder);
    balance.RacerLevelNames = {"F", "E"};
    balance.CalculateBalance();
    EXPECT_EQ(balance.CalculateCashReward(150, 250), 3600);  // class E: 2.78 · 1300
    EXPECT_EQ(balance.CalculateCashReward(500, 500), 0);  // class C has no row
    Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace sr
