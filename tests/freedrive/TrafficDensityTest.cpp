#include <gtest/gtest.h>

#include "freedrive/TrafficDensityConfigManager.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

TEST(BattleTrafficDensity, WinsRaiseTrafficAndFastBotsThinIt) {
    const TrafficDensityConfigManager density;
    struct Case {
        int maxSpeed, wins, cars;
    } cases[] = {
        {280, 0, 10},  {280, 12, 18}, {280, 25, 18}, {280, 100, 18},  // limit 20 - 40 / 15 = 18
        {200, 0, 10},  {200, 2, 12},  {200, 4, 14},  {200, 24, 20},  {200, 25, 20},  // slow bot: no reduction
        {240, 30, 20}, {254, 30, 20}, {255, 30, 19},  // every 15 km/h over 240 removes one car
        {360, 30, 12}, {500, 30, 12},                 // the excess counts up to 120 km/h
    };
    for (const Case& c : cases) {
        EXPECT_EQ(density.HighwayBattleTrafficCars(c.maxSpeed, c.wins), c.cars)
            << "speed " << c.maxSpeed << " wins " << c.wins;
    }
}

TEST(BattleTrafficDensity, FloorDivisorAndThresholdEdges) {
    TrafficDensityConfigManager density;
    density.HBMinCars = 15;
    EXPECT_EQ(density.HighwayBattleTrafficCars(360, 30), 15);  // limit 12 is below the floor
    EXPECT_EQ(density.HighwayBattleTrafficCars(200, 0), 10);   // the floor does not lift a low cap
    density.HBMaxCarsDiv = 0;
    EXPECT_EQ(density.HighwayBattleTrafficCars(360, 30), 20);  // no divisor: speed removes nothing
    density.HBWinsCount.clear();
    density.HBMaxCars.clear();
    EXPECT_EQ(density.HighwayBattleTrafficCars(200, 0), 20);  // no steps: the ceiling
    density.HBWinsCount = {2, 5};
    density.HBMaxCars = {9};  // a short array: only the pairs both hold count
    EXPECT_EQ(density.HighwayBattleTrafficCars(200, 3), 20);
    EXPECT_EQ(density.HighwayBattleTrafficCars(200, 1), 9);
}

TEST(BattleTrafficDensity, ReadsTheWinsOfTheWinRateState) {
    test::TempFolder folder;
    PrefStore store(folder.Path() / "prefs.db");
    WinrateDifficultyManager winrate(store);
    winrate.Initialize();
    const TrafficDensityConfigManager density(&winrate);
    EXPECT_EQ(density.GetHighwayBattleTrafficCars(280), 10);
    winrate.currentState.CurrentWinsCount = 12;
    EXPECT_EQ(density.GetHighwayBattleTrafficCars(280), 18);
    EXPECT_EQ(density.GetFreeDriveTrafficCars(), 40);
}

}  // namespace
}  // namespace sr

#include "config/TrafficDensityConfig.h"

namespace sr {
namespace {

TEST(BattleTrafficDensity, RecordIsCopiedOneToOne) {
    TrafficDensityConfigManager density;
    TrafficDensityConfig record;
    record.HBMinCars = 3;
    record.HBWinsCount = {1};
    record.HBMaxCars = {4};
    density.InitializeFromConfig(record);
    record.HBMaxCars[0] = 99;  // copied, not shared
    EXPECT_EQ(density.HighwayBattleTrafficCars(200, 0), 4);
    EXPECT_EQ(density.HBMinCars, 3);
    EXPECT_EQ(density.HighwayBattleTrafficCars(200, 1), 20);
}

}  // namespace
}  // namespace sr
