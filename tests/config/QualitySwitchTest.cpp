/*
 * Tests how measured frame times turn into a lower graphics level. Frames are gathered into
 * blocks, the block averages are summed, and a decision classifies their mean as a performance
 * index and compares it with the limits in the settings. The first table checks the classification
 * alone; the fixture then drives a controller in a running engine through direct measurements,
 * decisions and a scene change. The last tests cover where the settings come from, a remote record
 * or the authored asset, and how a bad asset is refused.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/QualitySwitchController.h"
#include "config/QualitySwitchSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/QualitySettings.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

// One row of the classification table: the mean block time, the number of blocks it is taken over,
// and the index expected.
struct IndexCase {
    const char* name;
    float average;  ///< s
    int blocks;
    int index;
};

class PerformanceIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(PerformanceIndex, ClassifiesTheAverageBlockTime) {
    const IndexCase& c = GetParam();
    // The function takes the sum of the block averages and their count, so the mean is multiplied
    // back here: 0.021 s over 5 blocks is passed as 0.105 and 5.
    EXPECT_EQ(QualitySwitchController::GetPerformanceIndex(c.average * static_cast<float>(c.blocks), c.blocks),
              c.index);
}

// The rows at 0.0172 and 0.0173 sit on either side of the step from index 0 to 1. From 34 ms on
// the index stays at 7. A count of zero or below gives index 0 whatever the sum is.
INSTANTIATE_TEST_SUITE_P(
    Table, PerformanceIndex,
    ::testing::Values(IndexCase{"Smooth60fps", 0.0166f, 4, 0}, IndexCase{"JustBelowFirstBound", 0.0172f, 1, 0},
                      IndexCase{"AtFirstBound", 0.0173f, 1, 1}, IndexCase{"At54fps", 0.018f, 3, 1},
                      IndexCase{"At50fps", 0.02f, 1, 3}, IndexCase{"At21ms", 0.021f, 5, 3},
                      IndexCase{"At24ms", 0.024f, 5, 4}, IndexCase{"At26ms", 0.026f, 5, 5},
                      IndexCase{"At30ms", 0.03f, 2, 6}, IndexCase{"At34ms", 0.034f, 1, 7},
                      IndexCase{"At10fps", 0.1f, 3, 7}, IndexCase{"NoBlocks", 0.05f, 0, 0},
                      IndexCase{"NegativeBlocks", 0.05f, -2, 0}),
    [](const ::testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

/// A controller in a running engine, on a store of its own, with the asset's defaults.
class QualitySwitch : public ::testing::Test {
protected:
    // The body runs after the members are built, so the settings, quality and store exist before
    // the controller is given them. Reported events are collected in a list for the tests to
    // compare.
    QualitySwitch() {
        settings.engineQuality = &quality;
        controller = &QualitySwitchController::CreatePersistent(engine.scenes().activeScene(), settings, quality, store);
        controller->recordUserFlow = [this](const std::string& event) { events.push_back(event); };
    }

    /// `blocks` finished blocks whose frames all took `frameSeconds`.
    void Play(int blocks, float frameSeconds) {
        // The block size is read from the settings, so a test that changes SampleCapacity also
        // changes how many frames this plays.
        for (int i = 0; i < blocks * settings.SampleCapacity; ++i) controller->Measure(frameSeconds);
    }
    // Sets the saved and the live level together, as a decision is expected to leave them. Call it
    // before Play, because a level change clears the measurement.
    void StoreLevel(int level) {
        store.SetInt("Graphics", level);
        quality.SetLevel(level);
    }

    // What the controller refers to outlives the engine, whose scenes go first.
    test::TempFolder folder;
    // Declared after the folder, so the store is destroyed before the folder that holds its file.
    PrefStore store{folder.Path() / "prefs.db"};
    QualitySettings quality;
    QualitySwitchSettings settings;
    // The headless clock advances 21 ms a frame, which the table above puts at index 3.
    Engine engine{EngineOptions{.seed = 1, .headlessFrameMicros = 21000}};
    QualitySwitchController* controller = nullptr;
    std::vector<std::string> events;
};

// Levels count downwards in quality: 0 is high, 1 medium and 2 the lowest.
struct DecisionCase {
    const char* name;
    float frameSeconds;
    int blocks;
    int storedLevel;
    std::optional<int> switchedTo;  ///< none: no change, nothing reported
};

// Adds parameters to the existing fixture, so the rows below run with the same engine and
// controller as the plain tests.
class QualitySwitchDecision : public QualitySwitch, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(QualitySwitchDecision, StepsDownOnlyFromTheLimitsOnAndNeverBelowTheLowest) {
    const DecisionCase& c = GetParam();
    StoreLevel(c.storedLevel);
    Play(c.blocks, c.frameSeconds);
    controller->Decide();
    // Without a switch, the saved and the live level must both still be the one the test stored.
    const int expected = c.switchedTo.value_or(c.storedLevel);
    EXPECT_EQ(store.GetInt("Graphics", -1), expected);
    EXPECT_EQ(quality.level(), expected);
    // A switch is reported even if the level number stays the same: a slow run at level 2 applies
    // 2 again and sends Index_2. That is why the row holds an optional and not just the resulting
    // level.
    if (c.switchedTo) {
        EXPECT_EQ(events, std::vector<std::string>{"UserFlow:QualitySwitcherTriggered:Index_" +
                                                   std::to_string(*c.switchedTo)});
    } else {
        EXPECT_TRUE(events.empty());
    }
    // Every decision starts a new measurement.
    EXPECT_EQ(controller->finalIndex, 0);
    EXPECT_EQ(controller->finalDeltaTime, 0.0f);
    EXPECT_EQ(controller->m_indexSample, 0);
}

// At index 3 the level moves one step, while index 5 goes from 0 straight to 2. The 19.5 ms row
// lies between 18 ms, which is index 1, and 20 ms, which is index 3, and it already steps down.
// Two blocks at 50 ms change nothing, slow as they are, because three are required.
INSTANTIATE_TEST_SUITE_P(
    DefaultAsset, QualitySwitchDecision,
    ::testing::Values(DecisionCase{"HighStepsToMediumAtIndex3", 0.021f, 5, 0, 1},
                      DecisionCase{"MediumStepsToLowAtIndex3", 0.021f, 5, 1, 2},
                      DecisionCase{"LowestStaysLowestButIsAppliedAgain", 0.021f, 5, 2, 2},
                      DecisionCase{"HighDropsToLowestAtIndex5", 0.026f, 5, 0, 2},
                      DecisionCase{"AtTheDownscaleLimit", 0.0195f, 3, 0, 1},
                      DecisionCase{"BelowTheDownscaleLimitKeeps", 0.018f, 5, 0, std::nullopt},
                      DecisionCase{"SmoothKeeps", 0.016f, 8, 1, std::nullopt},
                      DecisionCase{"TwoBlocksAreTooFew", 0.05f, 2, 0, std::nullopt},
                      DecisionCase{"NoBlocksKeep", 0.05f, 0, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return std::string(info.param.name); });

// A frame of 0.5 s is dropped entirely. One of 0.15 s is counted as 0.1 s, so with the 0.02 s
// frame the sum is 0.12 s over two samples.
TEST_F(QualitySwitch, HitchesAreIgnoredAndLongFramesCountAsATenth) {
    controller->Measure(0.5f);
    EXPECT_EQ(controller->m_indexSample, 0);
    EXPECT_EQ(controller->cumulativeDeltaTime, 0.0f);
    controller->Measure(0.15f);
    controller->Measure(0.02f);
    EXPECT_EQ(controller->m_indexSample, 2);
    EXPECT_FLOAT_EQ(controller->cumulativeDeltaTime, 0.12f);

    // The capacity is lowered in the middle of a block and the two samples already taken still
    // count. Two more frames finish it with 0.1 + 3 * 0.02 = 0.16 s, an average of 0.04 s.
    settings.SampleCapacity = 4;
    controller->Measure(0.02f);
    controller->Measure(0.02f);  // the fourth frame finishes the block
    EXPECT_EQ(controller->finalIndex, 1);
    EXPECT_FLOAT_EQ(controller->finalDeltaTime, 0.16f / 4.0f);
    // Finishing a block moves its average into the final sum and empties the running one.
    EXPECT_EQ(controller->m_indexSample, 0);
    EXPECT_EQ(controller->cumulativeDeltaTime, 0.0f);
}

// Four finished blocks and one extra frame leave both the final and the running values filled, so
// the reset of each can be seen. The level is set on the quality object and not through the
// controller.
TEST_F(QualitySwitch, AQualityChangeFromAnywhereRestartsTheMeasurement) {
    Play(4, 0.03f);
    controller->Measure(0.03f);
    ASSERT_EQ(controller->finalIndex, 4);
    quality.SetLevel(QualitySettings::kLow);  // the settings menu's LOW
    EXPECT_EQ(controller->finalIndex, 0);
    EXPECT_EQ(controller->finalDeltaTime, 0.0f);
    EXPECT_EQ(controller->m_indexSample, 0);
    EXPECT_EQ(controller->cumulativeDeltaTime, 0.0f);
}

TEST_F(QualitySwitch, TheSceneChangeJudgesWhatTheLastSceneMeasured) {
    StoreLevel(0);
    engine.scenes().RegisterScene("Next", [](Scene&) {});
    // Frames of the engine's own clock: 21 ms each is index 3 with the asset's limits.
    engine.RunFrames(3 * settings.SampleCapacity + 10);
    // finalIndex is the number of finished blocks, not the performance index. The ten extra frames
    // are too few to finish a fourth block.
    EXPECT_EQ(controller->finalIndex, 3);
    LogCapture log;
    engine.scenes().LoadScene("Next");
    engine.RunFrames(1);
    // Three blocks are just enough for a decision, and index 3 takes the level from 0 to 1.
    EXPECT_EQ(store.GetInt("Graphics", -1), 1);
    EXPECT_EQ(quality.level(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Quality switched to level 1"));
    // It outlived the scene it was made in and measures the next one.
    engine.RunFrames(5);
    // Exactly five samples also shows that the count was zero after the frame that changed the
    // scene.
    EXPECT_EQ(controller->m_indexSample, 5);
}

// Five blocks at 50 ms would lower the level if the switch were on, and two blocks are one short
// of the minimum. In both cases the blocks are thrown away, so they do not add to the next
// measurement.
TEST_F(QualitySwitch, SwitchedOffOrShortOfBlocksItLogsAndStartsOver) {
    StoreLevel(0);
    {
        settings.IsQualitySwitchActive = false;
        Play(5, 0.05f);
        LogCapture log;
        controller->Decide();
        EXPECT_TRUE(log.HasExact(LogLevel::Info, "!configSettings.IsQualitySwitchActive false"));
        EXPECT_EQ(controller->finalIndex, 0);
    }
    {
        settings.IsQualitySwitchActive = true;
        Play(2, 0.05f);
        LogCapture log;
        controller->Decide();
        EXPECT_TRUE(log.HasExact(LogLevel::Info, "finalIndex < configSettings.MinSampleCount 2, 3"));
        EXPECT_EQ(controller->finalIndex, 0);
    }
    EXPECT_EQ(store.GetInt("Graphics", -1), 0);
    EXPECT_TRUE(events.empty());
}

// Settings reach the engine through engineQuality, so that pointer has to be set before the record
// is applied for the frame rate to follow.
TEST(QualitySwitchSettingsTest, TheRemoteRecordReplacesTheFieldsAndTheTargetFrameRate) {
    QualitySettings quality;
    QualitySwitchSettings settings;
    settings.engineQuality = &quality;
    QualitySwitchConfig config;
    config.IsOn = false;
    config.SmplSz = 32;
    config.SmplCnt = 5;
    config.FPS = 30;
    settings.InitializeFromConfig(config);
    EXPECT_FALSE(settings.IsQualitySwitchActive);
    EXPECT_EQ(settings.SampleCapacity, 32);
    EXPECT_EQ(settings.MinSampleCount, 5);
    // DnIndx and MinIndx were not set above, so the record's own defaults of 4 and 6 arrive. The
    // authored asset has 2 and 4 for the same two limits.
    EXPECT_EQ(settings.DownscaleQualityIndexLimit, 4);
    EXPECT_EQ(settings.ZeroQualityIndexLimit, 6);
    EXPECT_EQ(settings.FPSLimit, 30);
    EXPECT_EQ(quality.targetFrameRate(), 30);
}

TEST(QualitySwitchSettingsTest, TheAuthoredAssetReads) {
    QualitySwitchSettings settings;
    // A value the asset does not hold, so the 64 below must have been read from it.
    settings.SampleCapacity = 1;
    std::string error;
    ASSERT_TRUE(settings.Load(ResourceLoader(), error)) << error;
    EXPECT_TRUE(settings.IsQualitySwitchActive);
    EXPECT_EQ(settings.SampleCapacity, 64);
    EXPECT_EQ(settings.MinSampleCount, 3);
    EXPECT_EQ(settings.DownscaleQualityIndexLimit, 2);
    EXPECT_EQ(settings.ZeroQualityIndexLimit, 4);
    EXPECT_EQ(settings.FPSLimit, 60);
}

// The error member is a part of the message that must appear, not the whole message.
struct BadAssetCase {
    const char* name;
    const char* text;
    const char* error;
};

class BadQualitySwitchAsset : public ::testing::TestWithParam<BadAssetCase> {};

TEST_P(BadQualitySwitchAsset, IsRefusedNamingTheFieldAndChangesNothing) {
    QualitySwitchSettings settings;
    // A marker value: if parsing stored fields before it had checked them all, 7 could be lost.
    settings.SampleCapacity = 7;
    std::string error;
    EXPECT_FALSE(settings.Parse(GetParam().text, error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    // Position 0 means the message starts with the asset's path.
    EXPECT_EQ(error.find("settings/quality_switch.json"), 0u) << error;
    EXPECT_EQ(settings.SampleCapacity, 7);
}

// Builds an asset with all fields except SampleCapacity, which the caller supplies. The argument
// must be a string literal, as it is joined to its neighbours, and it begins with a comma unless
// it is empty.
#define SR_ASSET_WITH(fields)                                                                               \
    "{\"IsQualitySwitchActive\": true, \"MinSampleCount\": 3, \"DownscaleQualityIndexLimit\": 2, "          \
    "\"ZeroQualityIndexLimit\": 4, \"FPSLimit\": 60" fields "}"

// Unlike the remote records, the asset does not tolerate unknown keys: FpsLimit is refused
// although the correctly spelt FPSLimit is present. A flag must be true or false, so 1 is refused
// as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadQualitySwitchAsset,
    ::testing::Values(BadAssetCase{"MissingField", SR_ASSET_WITH(""), "SampleCapacity"},
                      BadAssetCase{"WrongType", SR_ASSET_WITH(", \"SampleCapacity\": \"64\""), "SampleCapacity"},
                      BadAssetCase{"OutOfRange", SR_ASSET_WITH(", \"SampleCapacity\": 0"), "SampleCapacity"},
                      BadAssetCase{"Misspelt", SR_ASSET_WITH(", \"SampleCapacity\": 64, \"FpsLimit\": 30"),
                                   "FpsLimit"},
                      BadAssetCase{"FlagNotABool",
                                   "{\"IsQualitySwitchActive\": 1, \"SampleCapacity\": 64, \"MinSampleCount\": 3, "
                                   "\"DownscaleQualityIndexLimit\": 2, \"ZeroQualityIndexLimit\": 4, \"FPSLimit\": 60}",
                                   "IsQualitySwitchActive"},
                      BadAssetCase{"NotJson", "{", "settings/quality_switch.json"}),
    [](const ::testing::TestParamInfo<BadAssetCase>& info) { return std::string(info.param.name); });

#undef SR_ASSET_WITH

}  // namespace
}  // namespace sr
