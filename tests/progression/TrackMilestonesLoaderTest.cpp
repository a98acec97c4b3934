/*
 * Checks how per-track milestone rings are read from JSON, first with small inline texts, then
 * with the shipped data by driving the game itself. The parsing tests share a fixture whose list
 * already knows two tracks, and the parser fills in their rings or refuses the whole text.
 * Refusals are a table of texts run through one body. The last test needs a booted runner, and
 * repeats free drives on each track until one pays cash.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/BattleRunner.h"
#include "app/BootedGame.h"
#include "app/FreeDriveRequest.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "progression/TrackMilestoneList.h"
#include "progression/TrackMilestoneManager.h"
#include "progression/TrackMilestonesLoader.h"
#include "scenes/GameAssets.h"

namespace sr {
namespace {

class MilestoneRings : public ::testing::Test {
protected:
    // Tracks must be in the list before Parse is called, since an entry for a track that is not
    // listed is refused. One of the two gets its own ring in the first test and the other does
    // not.
    MilestoneRings() {
        list.AddTrack("Midday Highway");
        list.AddTrack("Canyon Ring");
    }
    bool Parse(const std::string& text) { return TrackMilestonesLoader::Parse("milestones.json", text, list, error); }

    // Declaration order matters: the store is built from the folder's path and the list from the
    // store. Destruction runs backwards, so the folder goes last.
    test::TempFolder folder;
    PrefStore store{PrefStore::FileIn(folder.Path())};
    TrackMilestoneList list{store};
    std::string error;
};

TEST_F(MilestoneRings, EveryTrackTakesTheDefaultRingUnlessItHasItsOwn) {
    ASSERT_TRUE(Parse(R"({"default": {"milestones": [30, 60], "milestoneRewards": [5, 7]},
                          "tracks": [{"TrackName": "Canyon Ring", "milestones": [10, 20, 40],
                                      "milestoneRewards": [1, 2, 3]}]})"))
        << error;
    // No entry names this track, so it takes both default arrays. Canyon Ring's three values
    // replace the default's two outright, with no merging.
    EXPECT_EQ(list.Find("Midday Highway")->milestones, (std::vector<int>{30, 60}));
    EXPECT_EQ(list.Find("Midday Highway")->milestoneRewards, (std::vector<int>{5, 7}));
    EXPECT_EQ(list.Find("Canyon Ring")->milestones, (std::vector<int>{10, 20, 40}));
    EXPECT_EQ(list.Find("Canyon Ring")->milestoneRewards, (std::vector<int>{1, 2, 3}));
}

// The name becomes the suffix of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct BadFile {
    const char* name;
    const char* text;
    const char* error;  ///< the start of the complaint after the file name
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the fixture's.
class MilestoneRingsRefuse : public MilestoneRings, public ::testing::WithParamInterface<BadFile> {};

TEST_P(MilestoneRingsRefuse, AMalformedFileNamingTheFieldAndChangingNoRing) {
    // A copy, not a reference, so a ring altered by the parse would differ from it.
    const std::vector<int> before = list.Find("Midday Highway")->milestones;
    EXPECT_FALSE(Parse(GetParam().text));
    // rfind from position 0 can match only at the start, giving 0 for a matching prefix and npos
    // otherwise. The wording after the field's name is left open.
    EXPECT_EQ(error.rfind(std::string("milestones.json: ") + GetParam().error, 0), 0u) << error;
    EXPECT_EQ(list.Find("Midday Highway")->milestones, before);
}

// Indexes in the expected complaints count from zero: the 0 in [30, 0] is milestones[1]. In
// UnknownTrack and SecondRing the default ring is valid by itself, so the whole text has to be
// checked before even the default is applied.
INSTANTIATE_TEST_SUITE_P(
    Files, MilestoneRingsRefuse,
    ::testing::Values(
        BadFile{"NoDefault", R"({"tracks": []})", "default"},
        BadFile{"ZeroPoints", R"({"default": {"milestones": [30, 0], "milestoneRewards": [5, 5]}})",
                "default.milestones[1]"},
        BadFile{"NegativeReward", R"({"default": {"milestones": [30], "milestoneRewards": [-5]}})",
                "default.milestoneRewards[0]"},
        BadFile{"EmptyRing", R"({"default": {"milestones": [], "milestoneRewards": []}})", "default.milestones"},
        BadFile{"RewardsShort", R"({"default": {"milestones": [30, 60], "milestoneRewards": [5]}})",
                "default.milestoneRewards"},
        BadFile{"Fraction", R"({"default": {"milestones": [30.5], "milestoneRewards": [5]}})",
                "default.milestones[0]"},
        BadFile{"MisspeltKey", R"({"default": {"milestone": [30], "milestoneRewards": [5]}})", "default"},
        BadFile{"UnknownTrack",
                R"({"default": {"milestones": [30], "milestoneRewards": [5]},
                    "tracks": [{"TrackName": "Nowhere", "milestones": [30], "milestoneRewards": [5]}]})",
                "tracks[0].TrackName"},
        BadFile{"SecondRing",
                R"({"default": {"milestones": [30], "milestoneRewards": [5]},
                    "tracks": [{"TrackName": "Canyon Ring", "milestones": [30], "milestoneRewards": [5]},
                               {"TrackName": "Canyon Ring", "milestones": [40], "milestoneRewards": [5]}]})",
                "tracks[1].TrackName"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// The shipped rings: a good run of the self-driving car (two minutes through the track's traffic)
// does not reach a track's first milestone by itself, but two or three such runs do, and that run
// is paid the first milestone's cash.
TEST(ShippedMilestoneRings, AFewGoodRunsReachEachTracksFirstMilestone) {
    Log::SetMinimumLevel(LogLevel::Warning);
    std::string error;
    auto runner = BattleRunner::Create(HeadlessOptions{}, error);
    ASSERT_NE(runner, nullptr) << error;
    GameAssets& game = runner->game().game();
    for (const auto& manager : game.trackMilestoneList.MilestoneList) {
        SCOPED_TRACE(manager->trackName);
        FreeDriveRequest request;
        ASSERT_TRUE(runner->ResolveTrack(manager->trackName, request.track, error)) << error;
        int payingRun = 0, cash = 0;
        // The run number doubles as the seed, so no two runs on a track share one. The loop ends
        // at the first run that pays, leaving its number and its cash behind.
        for (int run = 1; run <= 3 && payingRun == 0; ++run) {
            request.seed = static_cast<std::uint64_t>(run);
            FreeDriveOutcome outcome;
            ASSERT_TRUE(runner->RunFreeDrive(request, outcome, error)) << error;
            if (outcome.rewardCash > 0) payingRun = run, cash = outcome.rewardCash;
        }
        EXPECT_GE(payingRun, 2) << "a single run passed the first milestone of " << manager->milestones[0];
        EXPECT_LE(payingRun, 3) << "three runs fell short of the first milestone of " << manager->milestones[0];
        if (payingRun > 0) {
            EXPECT_EQ(cash, manager->milestoneRewards[0]);
        }
    }
    Log::SetMinimumLevel(LogLevel::Info);
}

}  // namespace
}  // namespace sr
