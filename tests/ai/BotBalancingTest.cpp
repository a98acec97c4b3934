#include <gtest/gtest.h>

#include "ai/AiPerformanceBalance.h"
#include "ai/BotAiConfigManager.h"

namespace sr {
namespace {

TEST(BattleDamage, PerSecondAtListedGaps) {
    const BotAiConfigManager config;
    struct Case {
        float gap, perSecond, tolerance;
    } cases[] = {
        {0.0f, 15.0f, 1e-4f},     {5.0f, 15.0f, 1e-4f},
        {15.0f, 15.0f, 0.05f},  // the floor of 10 holds to ~15 m
        {50.0f, 41.7f, 0.05f},    {100.0f, 75.2f, 0.05f},
        {1000.0f, 375.0f, 1e-3f},  // capped at 250 · 1.5
        {1e6f, 375.0f, 1e-3f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(config.DamagePerSecond(c.gap), c.perSecond, c.tolerance) << "gap " << c.gap;
    }
    // The floor ends where 1.5 · gap^0.85 passes 15.
    EXPECT_FLOAT_EQ(config.DamagePerSecond(14.9f), 15.0f);
    EXPECT_GT(config.DamagePerSecond(15.2f), 15.0f);
}

TEST(BotBalancing, DragGrowsLinearlyWithTheBotsLeadAndBrakingHardens) {
    const BotAiConfigManager config;
    struct Case {
        bool playerLeads;
        float gap, dragMult, brakingMult;
    } cases[] = {
        {true, 100.0f, 0.0f, 0.5f},                                 // player ahead: free bot, gentle braking
        {false, 0.0f, 0.0f, 0.5f},   {false, 5.0f, 0.0f, 0.5f},     // a lead up to 5 m changes nothing
        {false, 5.5f, 1.25f, 1.5f},  {false, 15.0f, 25.0f, 1.5f},   // half drag at 15 m
        {false, 25.0f, 50.0f, 1.5f}, {false, 200.0f, 50.0f, 1.5f},  // full from 25 m
    };
    for (const Case& c : cases) {
        const AiPerformanceBalance b = AiPerformanceBalance::Compute(config, c.playerLeads, c.gap, 120.0f);
        EXPECT_NEAR(b.steeringDragMult, c.dragMult, 1e-4f)
            << "gap " << c.gap << " player leads " << c.playerLeads;
        EXPECT_FLOAT_EQ(b.brakingMult, c.brakingMult) << "gap " << c.gap;
        EXPECT_FLOAT_EQ(b.steeringDragMax, 1.5f);
        EXPECT_FALSE(b.ignoreTraffic);
        EXPECT_LE(b.performanceMult, 0.0f);  // the bot's speed plan stays uncapped
    }
}

TEST(BotBalancing, SpeedLimitFollowsAFastPlayerButNeverBelow180) {
    const BotAiConfigManager config;
    EXPECT_FLOAT_EQ(AiPerformanceBalance::Compute(config, true, 10.0f, 90.0f).externalSpeedLimit, 180.0f);
    EXPECT_FLOAT_EQ(AiPerformanceBalance::Compute(config, true, 10.0f, 231.0f).externalSpeedLimit, 231.0f);
}

TEST(BotBalancing, EqualLeadLimitsGiveNoDragButStillHardBraking) {
    BotAiConfigManager config;
    config.MinDistanceToLead = config.MaxDistanceToLead = 10.0f;
    const AiPerformanceBalance b = AiPerformanceBalance::Compute(config, false, 30.0f, 100.0f);
    EXPECT_FLOAT_EQ(b.steeringDragMult, 0.0f);
    EXPECT_FLOAT_EQ(b.brakingMult, config.BrakingMultMax);
}

TEST(BotBalancing, PlayerExactlyLevelDoesNotLead) {
    const Vector3 player{0.0f, 0.0f, 0.0f};
    const Vector3 forward{0.0f, 0.0f, 1.0f};
    EXPECT_FALSE(AiPerformanceBalance::IsPlayerLeading(player, forward, {3.5f, 0.0f, 0.0f}));  // side by side
    EXPECT_TRUE(AiPerformanceBalance::IsPlayerLeading(player, forward, {0.0f, 0.0f, -1.0f}));
    EXPECT_FALSE(AiPerformanceBalance::IsPlayerLeading(player, forward, {0.0f, 0.0f, 1.0f}));
}

}  // namespace
}  // namespace sr

#include "config/BotAiConfig.h"

namespace sr {
namespace {

TEST(BotAiConfigRecord, DefaultRecordGivesTheAssetDefaultsAndScales) {
    BotAiConfigManager fromRecord;
    fromRecord.DistanceMult = 0.0f;  // overwritten by the record
    fromRecord.InitializeFromConfig(BotAiConfig{});
    const BotAiConfigManager defaults;
    EXPECT_FLOAT_EQ(fromRecord.DistanceMult, defaults.DistanceMult);
    EXPECT_FLOAT_EQ(fromRecord.MinDistanceBase, defaults.MinDistanceBase);
    EXPECT_FLOAT_EQ(fromRecord.MaxDistance, defaults.MaxDistance);
    EXPECT_FLOAT_EQ(fromRecord.DistanceToOpponentPower, defaults.DistanceToOpponentPower);
    EXPECT_FLOAT_EQ(fromRecord.MinDistanceToLead, defaults.MinDistanceToLead);
    EXPECT_FLOAT_EQ(fromRecord.MaxDistanceToLead, defaults.MaxDistanceToLead);
    EXPECT_FLOAT_EQ(fromRecord.BrakingMultMin, defaults.BrakingMultMin);
    EXPECT_FLOAT_EQ(fromRecord.BrakingMultMax, defaults.BrakingMultMax);
    EXPECT_FLOAT_EQ(fromRecord.SteeringDragMult, defaults.SteeringDragMult);
    EXPECT_FLOAT_EQ(fromRecord.SteeringDragMax, defaults.SteeringDragMax);
    BotAiConfig record;
    record.DistanceMult = 22;
    record.DistanceToOpponentPower = 100;
    record.SteeringDragMax = 7;
    fromRecord.InitializeFromConfig(record);
    EXPECT_FLOAT_EQ(fromRecord.DistanceMult, 2.2f);
    EXPECT_FLOAT_EQ(fromRecord.DamagePerSecond(40.0f), 88.0f);  // 2.2 × 40^1
    EXPECT_FLOAT_EQ(fromRecord.SteeringDragMax, 0.7f);
}

}  // namespace
}  // namespace sr
