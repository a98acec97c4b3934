#include <gtest/gtest.h>

#include <string>

#include "ai/AStarPathController.h"
#include "ai/AiPerformanceBalance.h"
#include "ai/AiPerformanceController.h"
#include "ai/BotAiConfigManager.h"
#include "car/CarSpecs.h"
#include "platform/core/Engine.h"
#include "tuning/CarTuningController.h"
#include "vehicle/VDK_CarControllerV3.h"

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

// A quick bot car pulls away faster, so the drag's cap grows with its power-to-weight above the
// reference (the starter cars and their rivals stay below it) with the square, up to three times.
TEST(BotBalancing, TheDragCapGrowsWithAQuickBotCar) {
    const BotAiConfigManager config;
    struct Case {
        float powerToWeight, cap;
    } cases[] = {
        {0.0f, 1.5f},    // the car is not known
        {0.14f, 1.5f},   {0.25f, 1.5f},   // a stock starter car, and the reference itself
        {0.30f, 2.16f},  {0.35f, 2.94f},  // 1.5 · (0.3 / 0.25)², 1.5 · 1.4²
        {0.433f, 4.5f},  {0.8f, 4.5f},    // three times from about 0.433 hp per kg
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(config.SteeringDragMaxFor(c.powerToWeight), c.cap, 0.01f) << c.powerToWeight << " hp/kg";
        EXPECT_FLOAT_EQ(AiPerformanceBalance::Compute(config, false, 30.0f, 200.0f, c.powerToWeight).steeringDragMax,
                        config.SteeringDragMaxFor(c.powerToWeight));
    }
    BotAiConfigManager flat = config;
    flat.SteeringDragReferencePowerToWeight = 0.0f;  // no reference: the cap as it stands for every car
    EXPECT_FLOAT_EQ(flat.SteeringDragMaxFor(0.8f), flat.SteeringDragMax);
    flat = config;
    flat.SteeringDragScaleLimit = 0.5f;  // a limit below 1 never lowers the cap
    EXPECT_FLOAT_EQ(flat.SteeringDragMaxFor(0.8f), flat.SteeringDragMax);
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

/// One balanced car of the battle: its own rule as the balancing writes it.
struct CarRule {
    float brakingMult, steeringDragMult, steeringDragMax;
};

struct MirrorCase {
    const char* name;
    float playerZ, botZ, botX;  ///< m along and across the road; both cars face +Z
    bool playerSelfDrives;      ///< false: the player has the wheel (its path controller is off)
    CarRule player, bot;
};

// While the player's car drives itself it is balanced as a bot of equal skill, from its own side
// (its own lead, its own power-to-weight); a player at the wheel is never touched.
class SelfDrivingPlayerBalance : public ::testing::TestWithParam<MirrorCase> {
protected:
    struct Car {
        VDK_CarControllerV3* controller;
        AStarPathController* path;
    };
    Car MakeCar(const char* name, float z, float x, int peakPower, int weight) {
        GameObject& object = engine.scenes().activeScene().CreateGameObject(name);
        object.transform().SetPosition({x, 0.0f, z});
        Car car{&object.AddComponent<VDK_CarControllerV3>(), &object.AddComponent<AStarPathController>()};
        if (peakPower > 0) {
            CarTuningController& tuning = object.AddComponent<CarTuningController>();
            tuning.setupState.emplace(specs, 0);
            tuning.setupState->PeakPower = peakPower;
            tuning.setupState->Weight = weight;
            car.controller->tuningController = &tuning;
        }
        return car;
    }
    Engine engine;
    BotAiConfigManager config;
    CarSpecs specs;  ///< a blank model; the car's power and weight are set on its state
};

TEST_P(SelfDrivingPlayerBalance, TheStandInGetsTheBotsRuleFromItsOwnSide) {
    const MirrorCase& c = GetParam();
    const Car player = MakeCar("Player", c.playerZ, 0.0f, 600, 1200);  // 0.5 hp/kg: the drag's cap three times
    const Car bot = MakeCar("Bot", c.botZ, c.botX, 0, 0);              // not known: the cap as it stands
    AiPerformanceController& balancing =
        engine.scenes().activeScene().CreateGameObject("Balancing").AddComponent<AiPerformanceController>();
    balancing.BotAiConfig = &config;
    balancing.Initialize(*player.controller, *bot.controller, *player.path, *bot.path, 280.0f, 280.0f);
    if (!c.playerSelfDrives) player.path->SetEnabled(false);
    balancing.dynamicAiPerformance = true;
    balancing.Update();

    const auto expect = [](const Car& car, const CarRule& rule, const std::string& who) {
        EXPECT_FLOAT_EQ(car.path->brakingMult, rule.brakingMult) << who;
        EXPECT_NEAR(car.controller->SteeringDragMult, rule.steeringDragMult, 1e-4f) << who;
        EXPECT_FLOAT_EQ(car.controller->SteeringDragMax, rule.steeringDragMax) << who;
    };
    expect(bot, c.bot, "bot");
    expect(player, c.player, "player");
    if (c.playerSelfDrives) {
        EXPECT_FALSE(player.path->ignoreTraffic);
        EXPECT_LE(player.path->performanceMult, 0.0f);  // its speed plan stays uncapped, as the bot's
    }
}

// The player's path controller's own gain before any balancing, and a car's drag before it.
constexpr float kOwnBraking = 5.0f;
constexpr float kNoDrag = 0.0f;

INSTANTIATE_TEST_SUITE_P(
    Battle, SelfDrivingPlayerBalance,
    ::testing::Values(
        MirrorCase{"StandInLeadsBy30m", 30.0f, 0.0f, 0.0f, true, {1.5f, 50.0f, 4.5f}, {0.5f, 0.0f, 1.5f}},
        MirrorCase{"StandInLeadsBy15m", 15.0f, 0.0f, 0.0f, true, {1.5f, 25.0f, 4.5f}, {0.5f, 0.0f, 1.5f}},
        MirrorCase{"BotLeadsBy30m", 0.0f, 30.0f, 0.0f, true, {0.5f, 0.0f, 4.5f}, {1.5f, 50.0f, 1.5f}},
        MirrorCase{"SideBySide", 0.0f, 0.0f, 3.5f, true, {0.5f, 0.0f, 4.5f}, {0.5f, 0.0f, 1.5f}},
        MirrorCase{"PlayerAtTheWheelLeads", 30.0f, 0.0f, 0.0f, false, {kOwnBraking, kNoDrag, kNoDrag},
                   {0.5f, 0.0f, 1.5f}}),
    [](const ::testing::TestParamInfo<MirrorCase>& info) { return std::string(info.param.name); });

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
