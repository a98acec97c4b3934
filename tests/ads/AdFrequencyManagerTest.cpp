#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdFrequencyManager.h"
#include "config/AdFrequencyManagerConfig.h"

namespace sr {
namespace {

enum class Placement { PreHB, PostHB, PreFD, PostFD };

/// One opportunity: at `at` seconds of real time, placement `where` asks; `due` is the
/// answer expected; a due answer is followed by the interstitial being shown.
struct Ask {
    float at;
    Placement where;
    bool due;
};

struct FrequencyCase {
    std::string name;
    int preHB, postHB, preFD, postFD;
    std::vector<Ask> asks;
};

bool AskOnce(AdFrequencyManager& m, Placement where) {
    switch (where) {
        case Placement::PreHB: return m.ShowInterPreHB();
        case Placement::PostHB: return m.ShowInterPostHB();
        case Placement::PreFD: return m.ShowInterPreFD();
        case Placement::PostFD: return m.ShowInterPostFD();
    }
    return false;
}

void Shown(AdFrequencyManager& m, Placement where) {
    switch (where) {
        case Placement::PreHB: m.InterPreHBShown(); break;
        case Placement::PostHB: m.InterPostHBShown(); break;
        case Placement::PreFD: m.InterPreFDShown(); break;
        case Placement::PostFD: m.InterPostFDShown(); break;
    }
}

class AdFrequencyRules : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P(AdFrequencyRules, AnswersEachOpportunity) {
    const FrequencyCase& c = GetParam();
    float now = 0.0f;
    AdFrequencyManager m;
    m.realtimeSinceStartup = [&now] { return now; };
    m.preHBInterFreq = c.preHB;
    m.postHBInterFreq = c.postHB;
    m.preFDInterFreq = c.preFD;
    m.postFDInterFreq = c.postFD;
    m.ResetLastTimeShown();  // as the ads controller does once the SDK is ready
    for (std::size_t i = 0; i < c.asks.size(); ++i) {
        const Ask& ask = c.asks[i];
        now = ask.at;
        const bool due = AskOnce(m, ask.where);
        EXPECT_EQ(due, ask.due) << "opportunity " << i << " at " << ask.at << " s";
        if (due) Shown(m, ask.where);
    }
}

using P = Placement;
INSTANTIATE_TEST_SUITE_P(
    Table, AdFrequencyRules,
    ::testing::Values(
        // With 3, two opportunities pass and the third shows; then the count starts again.
        FrequencyCase{"EveryThirdOpportunity", 3, 3, 3, 3,
                      {{100, P::PreHB, false}, {200, P::PreHB, false}, {300, P::PreHB, true},
                       {400, P::PreHB, false}, {500, P::PreHB, false}, {600, P::PreHB, true}}},
        // With 1 every opportunity shows, held back only by the 30 s interval (more than 30 s must pass).
        FrequencyCase{"FrequencyOneOnlyTheInterval", 1, 1, 1, 1,
                      {{0, P::PreHB, false}, {1, P::PreHB, true}, {10, P::PreHB, false}, {31, P::PreHB, false},
                       {31.5f, P::PreHB, true}}},
        FrequencyCase{"FrequencyZeroNeverShows", 0, 0, 0, 0,
                      {{100, P::PreHB, false}, {200, P::PostHB, false}, {300, P::PreFD, false},
                       {400, P::PostFD, false}}},
        FrequencyCase{"ANegativeFrequencyNeverShows", -1, 1, 1, 1, {{100, P::PreHB, false}, {200, P::PreHB, false}}},
        // A due placement refused by the interval keeps its count: the next opportunity asks again.
        FrequencyCase{"RefusedByTheIntervalAsksAgainNextTime", 1, 3, 3, 3,
                      {{1, P::PreHB, true},
                       {5, P::PostHB, false}, {10, P::PostHB, false}, {15, P::PostHB, false},
                       {40, P::PostHB, true}}},
        // The four placements share one interval but count on their own.
        FrequencyCase{"PlacementsShareTheIntervalNotTheCount", 1, 1, 2, 2,
                      {{1, P::PreHB, true}, {20, P::PostHB, false}, {25, P::PreFD, false}, {26, P::PreFD, false},
                       {32, P::PreFD, true}, {40, P::PostHB, false}, {62, P::PostHB, false},
                       {63, P::PostHB, true}, {64, P::PostFD, false}, {100, P::PostFD, true}}}),
    [](const ::testing::TestParamInfo<FrequencyCase>& info) { return info.param.name; });

TEST(AdFrequencyManager, TakesTheRemoteRecord) {
    AdFrequencyManagerConfig config;
    config.RwC = 7000;
    config.RwG = 4;
    config.Int = 45;
    config.PrHbF = 2;
    config.PsHbF = 0;
    config.PrFdF = 5;
    config.PsFdF = 1;
    AdFrequencyManager m;
    m.InitializeFromConfig(config);
    EXPECT_EQ(m.GetCashRewardForVideoAd(), 7000);
    EXPECT_EQ(m.GetGemsRewardForVideoAd(), 4);
    EXPECT_EQ(m.minInterval, 45.0f);
    EXPECT_EQ(m.preHBInterFreq, 2);
    EXPECT_EQ(m.postHBInterFreq, 0);
    EXPECT_EQ(m.preFDInterFreq, 5);
    EXPECT_EQ(m.postFDInterFreq, 1);
    m.ResetLastTimeShown();
    EXPECT_EQ(m.lastTimeShown, -45.0f);
}

}  // namespace
}  // namespace sr
