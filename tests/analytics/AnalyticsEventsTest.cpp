/*
 * Checks which events four analytics managers send, by handing them recorders in place of the real
 * services and comparing the recorded text with expected lines. Both recorders append one line per
 * event to a vector, so a comparison covers content, order and number of events together. Three
 * managers are driven from a table of cases, where each case starts with new objects. The fourth
 * counts user actions in a preference store, so its tests use a fixture with a store in a
 * temporary folder and also check the stored totals and the log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analytics/CarsExplorationManager.h"
#include "analytics/RacingProgressManager.h"
#include "analytics/ResourceFlowManager.h"
#include "analytics/UserFlowManager.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/services/IAnalyticsService.h"
#include "platform/services/IAttributionService.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

/// Records every event as one readable line: "design UserFlow:RaceMenu:1_Times",
/// "design CarsExploration:ND5:CarBought =2", "resource Sink Cash 3000 Car E30".
class RecordingAnalytics : public IAnalyticsService {
public:
    // Reports ready at once, inside the call, so a test has no callback to wait for.
    void Initialize(Ready onReady) override { onReady(); }
    bool IsInitialized() const override { return true; }
    void SetConsent(bool) override {}
    bool HasConsent() const override { return true; }
    // Kept apart from the events, so setting a dimension never adds a line to the compared list.
    void SetCustomDimension01(const std::string& value) override { dimension = value; }
    const std::string& CustomDimension01() const override { return dimension; }
    void ResourceEvent(ResourceFlowType flow, std::string_view currency, long long amount, std::string_view itemType,
                       std::string_view itemId) override {
        // Any flow other than Source is written as Sink.
        events.push_back("resource " + std::string(flow == ResourceFlowType::Source ? "Source " : "Sink ") +
                         std::string(currency) + " " + std::to_string(amount) + " " + std::string(itemType) + " " +
                         std::string(itemId));
    }
    void DesignEvent(std::string_view id) override { events.push_back("design " + std::string(id)); }
    void DesignEvent(std::string_view id, double value) override {
        // The cast drops the fraction, so 12.0 is recorded as "=12" rather than "=12.000000". An
        // expected line therefore can't tell 12.0 from 12.5.
        events.push_back("design " + std::string(id) + " =" + std::to_string(static_cast<long long>(value)));
    }
    void AdImpressionEvent(const AdImpression& impression) override { events.push_back("ad " + impression.unitName); }

    std::vector<std::string> events;
    std::string dimension;
};

// Records each attribution event as its name followed by " key=value" for each entry, for example
// "af_level_achieved af_level=3".
class RecordingAttribution : public IAttributionService {
public:
    void Initialize(const std::string&) override {}
    void Start() override {}
    bool IsStarted() const override { return true; }
    void SetConsent(bool) override {}
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) override {
        std::string line = name;
        // A std::map iterates in key order, so the recorded line doesn't depend on the order in
        // which the sender filled in the values.
        for (const auto& [key, value] : values) line += " " + key + "=" + value;
        events.push_back(line);
    }
    void LogAdRevenue(const AttributionAdRevenue& revenue) override { events.push_back("revenue " + revenue.networkName); }
    std::vector<std::string> events;
};

using Lines = std::vector<std::string>;

// One row of the table: act makes the calls, and expected lists the lines they must leave behind.
// The name becomes part of the generated test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
struct EventCase {
    const char* name;
    std::function<void(ResourceFlowManager&, CarsExplorationManager&, RacingProgressManager&)> act;
    Lines expected;
};

class AnalyticsManagers : public ::testing::TestWithParam<EventCase> {};

// All three managers write to the same recorder, so a case that uses two of them lists their
// events in the order of the calls.
TEST_P(AnalyticsManagers, SendTheListedEvents) {
    RecordingAnalytics sdk;
    ResourceFlowManager resources(sdk);
    CarsExplorationManager cars(sdk);
    RacingProgressManager career(sdk);
    GetParam().act(resources, cars, career);
    EXPECT_EQ(sdk.events, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Events, AnalyticsManagers,
    ::testing::Values(
        EventCase{"FreeDriveRewardWithoutCashSendsOnlyExperience",
                  [](auto& r, auto&, auto&) { r.FreeDriveReward(0, 300); },
                  {"resource Source Xp 300 Reward FreeRide"}},
        EventCase{"BattleRewardSendsEachPaidCurrency",
                  [](auto& r, auto&, auto&) { r.HighwayBattleReward(3400, 790, 2); },
                  {"resource Source Cash 3400 Reward HighwayBattle", "resource Source Xp 790 Reward HighwayBattle",
                   "resource Source Gems 2 Reward HighwayBattle"}},
        EventCase{"TournamentRewardNamesTheTournament",
                  [](auto& r, auto&, auto&) { r.TournamentReward(20000, 0, 5); },
                  {"resource Source Cash 20000 Reward Tournament", "resource Source Gems 5 Reward Tournament"}},
        EventCase{"AdRewardsAreSentWhateverTheAmount",
                  [](auto& r, auto&, auto&) {
                      r.AdsCashRewarded(5000);
                      // An ad reward of 0 still produces an event, whereas the other rewards leave
                      // out a currency whose amount is 0.
                      r.AdsGemsRewarded(0);
                  },
                  {"resource Source Cash 5000 AdReward RewardedAdsCash", "resource Source Gems 0 AdReward RewardedAdsGems"}},
        EventCase{"SpendsBelowOneSendNothing",
                  [](auto& r, auto&, auto&) {
                      r.TournamentBetPlaced(0, "LightCup");
                      r.CarShopSpend(0, 0, "E30");
                      // A negative amount must be held back just like zero.
                      r.CarVisualsSpend(-5, "Rims");
                      r.CarPerformanceSpend(0, 0, "Engine", 3);
                  },
                  {}},
        EventCase{"SpendsNameTheirItem",
                  [](auto& r, auto&, auto&) {
                      r.TournamentBetPlaced(500, "LightCup");
                      r.CarShopSpend(0, 120, "GTR");
                      r.CarVisualsSpend(1500, "Rims");
                  },
                  {"resource Sink Cash 500 TournamentBet LightCup", "resource Sink Gems 120 Car GTR",
                   "resource Sink Cash 1500 Visuals Rims"}},
        EventCase{"ResearchIsReportedAsExperienceAThousandAPoint",
                  [](auto& r, auto&, auto&) {
                      r.CarPerformanceSpend(3000, 0, "Turbo", 2);
                      // 28 research points are expected as 28 * 1000 = 28000 Xp, and the last
                      // argument joins the item name to form "Turbo_2".
                      r.CarPerformanceSpend(0, 28, "Turbo", 2);
                      // One exchange yields two events, the 15 gems spent first and then the 50
                      // points gained as 50000 Xp.
                      r.XPExchange(50, 15);
                  },
                  {"resource Sink Cash 3000 StageUpgrade Turbo_2", "resource Sink Xp 28000 StageUpgrade Turbo_2",
                   "resource Sink Gems 15 RpExchange RpPack", "resource Source Xp 50000 RpExchange RpPack"}},
        EventCase{"CarMilestones",
                  [](auto&, auto& c, auto&) {
                      c.CarBought("E30", 2);
                      c.MaxUpgradeReached("E30");
                      c.RacesDone("E30", 4, 3);  // not listed
                      c.RacesDone("E30", 5, 3);
                  },
                  {"design CarsExploration:E30:CarBought =2", "design CarsExploration:E30:MaxUpgradeReached",
                   "design CarsExploration:E30:RacesDone:5_Races =3"}},
        EventCase{"ResearchUsageReportsEveryThresholdPassed",
                  [](auto&, auto& c, auto&) { c.UpgradesResearched("ND5", 2, 14); },
                  {"design CarsExploration:ND5:ResearchUsage:3_RP", "design CarsExploration:ND5:ResearchUsage:5_RP",
                   "design CarsExploration:ND5:ResearchUsage:15_RP"}},
        EventCase{"FreeDriveDistanceFrom4Point5By7Point5",
                  [](auto&, auto& c, auto& p) {
                      // The second distance is added to the first: 4.5 + 7.5 = 12 km, which passes
                      // 5 and 10. The career manager, given the same distances, also reports 7, so
                      // the two threshold lists differ.
                      c.FreeDriveMilestone("ND5", 4.5f, 7.5f, 40);
                      p.FreeDriveMilestone(4.5f, 7.5f, 90);
                  },
                  {"design CarsExploration:ND5:FreeDriveDistance:5_KM =40",
                   "design CarsExploration:ND5:FreeDriveDistance:10_KM =40",
                   "design RacingProgress:FreeDriveDistance:5_KM =90", "design RacingProgress:FreeDriveDistance:7_KM =90",
                   "design RacingProgress:FreeDriveDistance:10_KM =90"}},
        EventCase{"DifficultyGainFrom80To87SendsOnly85",
                  [](auto&, auto&, auto& p) { p.OpponentDifficultyGain(0.87f, 0.8f, 12); },
                  {"design RacingProgress:DifficultyGains:85_PR =12"}},
        EventCase{"DifficultyGainReachingAThresholdExactly",
                  [](auto&, auto&, auto& p) { p.OpponentDifficultyGain(0.85f, 0.84f, 3); },
                  {"design RacingProgress:DifficultyGains:85_PR =3"}},
        EventCase{"WinsAreReportedAtTheirListedCountsOnly",
                  [](auto&, auto&, auto& p) {
                      // Wins are matched by exact count: 5 is reported and 6 is not, although 6
                      // lies beyond a listed count. The second argument becomes the event's value.
                      p.BattleWin(5, 9);
                      p.BattleWin(6, 10);
                      p.TournamentWin(7, 8, "ProLeague");
                      p.TournamentWin(8, 9, "ProLeague");
                  },
                  {"design RacingProgress:BattleWins:5_Wins =9", "design RacingProgress:TournamentWins:ProLeague:7_Wins =8"}}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

class UserFlow : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    // The console switch is shared by the whole process, so it is turned back on for later tests.
    // GoogleTest runs this even after a failed assertion.
    void TearDown() override { Log::SetConsoleEnabled(true); }

    // Members are built in the order they are declared, so the folder must precede the store that
    // lives in it, and the store and both recorders must precede the manager that receives them.
    test::TempFolder folder;
    PrefStore store{PrefStore::FileIn(folder.Path())};
    RecordingAnalytics sdk;
    RecordingAttribution attribution;
    UserFlowManager flow{store, sdk, attribution};
    LogCapture log;
};

TEST_F(UserFlow, FiveRaceMenuOpeningsReportTheCounts1235) {
    // The fourth opening is counted but sends nothing.
    for (int i = 0; i < 5; ++i) flow.RaceMenuClicked();
    EXPECT_EQ(sdk.events, (Lines{"design UserFlow:RaceMenu:1_Times", "design UserFlow:RaceMenu:2_Times",
                                 "design UserFlow:RaceMenu:3_Times", "design UserFlow:RaceMenu:5_Times"}));
    // Stored under the event's own name, and carried on from there by the next run.
    EXPECT_EQ(store.GetInt("UserFlow:RaceMenu"), 5);
    // A second manager on the same store stands in for a restart. It continues from 5, so its
    // first click makes 6, which is silent, and its second makes 7, which is reported.
    UserFlowManager nextRun(store, sdk, attribution);
    sdk.events.clear();
    nextRun.RaceMenuClicked();
    nextRun.RaceMenuClicked();
    EXPECT_EQ(sdk.events, (Lines{"design UserFlow:RaceMenu:7_Times"}));
}

TEST_F(UserFlow, QualitySwitchesCountPerLevel) {
    flow.QualitySwitcherTriggered(1);
    // Each level has its own counter; with a shared one this call would report 2_Times.
    flow.QualitySwitcherTriggered(2);
    EXPECT_EQ(sdk.events, (Lines{"design UserFlow:QualitySwitcherTriggered:Index_1:1_Times",
                                 "design UserFlow:QualitySwitcherTriggered:Index_2:1_Times"}));
}

TEST_F(UserFlow, RaceStartsTellAttributionTheLevelsReached) {
    // Of the six starts only the first and third are sent, so the list must still hold two
    // entries.
    for (int i = 0; i < 6; ++i) flow.AnyRaceStarted();
    EXPECT_EQ(attribution.events, (Lines{"af_level_achieved af_level=1", "af_level_achieved af_level=3"}));
    flow.AnyRaceStarted();
    EXPECT_EQ(attribution.events.back(), "af_level_achieved af_level=7");
    EXPECT_EQ(store.GetInt("race_launch"), 7);
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "race_launch 7"));
    EXPECT_FALSE(log.HasExact(LogLevel::Info, "race_launch 6"));
    // Race starts go to attribution alone and leave no design event.
    EXPECT_TRUE(sdk.events.empty());
}

TEST_F(UserFlow, ResearchPointsBoughtReportEveryTotalPassed) {
    // A single purchase takes the total from 0 to 20 and so reports each of 1, 3, 5, 10 and 15,
    // unlike the menu counter, which moves one step at a time.
    flow.XPExchangeClicked(20);
    EXPECT_EQ(sdk.events, (Lines{"design UserFlow:RpExchanged:1_Times", "design UserFlow:RpExchanged:3_Times",
                                 "design UserFlow:RpExchanged:5_Times", "design UserFlow:RpExchanged:10_Times",
                                 "design UserFlow:RpExchanged:15_Times"}));
    sdk.events.clear();
    flow.XPExchangeClicked(5);  // 25: the next threshold exactly
    EXPECT_EQ(sdk.events, (Lines{"design UserFlow:RpExchanged:25_Times"}));
    // The store keeps the running total of points, 20 + 5, not the number of purchases.
    EXPECT_EQ(store.GetInt("UserFlow:RpExchanged"), 25);
}

}  // namespace
}  // namespace sr
