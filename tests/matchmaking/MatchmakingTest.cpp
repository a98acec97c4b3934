/*
 * Tests how rivals are chosen for meetups and tournaments, and how config records fill the
 * managers behind that choice. A rating window is derived from the player's rating and the
 * configured multipliers, then a car preset is drawn from a dense test catalogue inside that
 * window. The player's car has to be set before a draw, and the seeded random generators make the
 * draws repeatable. The record tests at the end check scaling, defaults and what happens when an
 * array is too short.
 */
#include <gtest/gtest.h>

#include <set>

#include "car/CarSpecs.h"
#include "matchmaking/MatchMaker.h"
#include "matchmaking/MeetupConfigManager.h"
#include "matchmaking/MeetupManager.h"
#include "matchmaking/OpponentCatalogue.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Random.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

class MeetupManagerTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    PrefStore store{folder.Path() / "prefs.db"};
    CarList catalogue = test::DenseCatalogue();
    MeetupConfigManager config;
    Random random{7};
    // Declared last because it is constructed from the four members above it.
    MeetupManager meetup{config, catalogue, store, random};
};

// Each window is the player's rating times a pair of multipliers. For rival 2 the default minimum
// of 0.90 gives 500 * 0.90 = 450, and for rival 4 the default maximum of 1.15 gives 575.
TEST_F(MeetupManagerTest, RivalWindowsAroundPlayerRating500) {
    meetup.SetPlayersCar(test::PlayerRated(catalogue, 500));
    const PerformanceRange expected[] = {{375, 450}, {400, 475}, {450, 525}, {500, 550}, {525, 575}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(meetup.GetRivalWindow(k).minPR, expected[k].minPR) << "rival " << k;
        EXPECT_EQ(meetup.GetRivalWindow(k).maxPR, expected[k].maxPR) << "rival " << k;
    }
}

// Neighbouring windows overlap, so a draw for window 0 can be stronger than one for window 1. The
// list is therefore checked in sorted order, and the preset indexes have to follow the same order
// as the rivals.
TEST_F(MeetupManagerTest, RivalsComeFromTheirWindowsSortedWithDistinctModels) {
    meetup.SetPlayersCar(test::PlayerRated(catalogue, 500));
    int lowestSeen = 10000, highestSeen = 0;
    for (int draw = 0; draw < 200; ++draw) {
        meetup.UpdateOpponentsList();
        ASSERT_EQ(meetup.rivalCount(), 5);
        std::set<std::string> models;
        for (int k = 0; k < 5; ++k) {
            const CarSetupState& rival = *meetup.GetSetupStateAtIndex(k);
            // Windows rise with k at both ends, so the k-th weakest rival lies in window k.
            EXPECT_GE(rival.PerformanceRating, meetup.GetRivalWindow(k).minPR);
            EXPECT_LE(rival.PerformanceRating, meetup.GetRivalWindow(k).maxPR);
            if (k > 0) {
                EXPECT_LE(meetup.GetSetupStateAtIndex(k - 1)->PerformanceRating, rival.PerformanceRating);
            }
            ASSERT_NE(rival.carData, nullptr);
            EXPECT_EQ(rival.carData->carId, rival.carSpecs->CarId);
            EXPECT_EQ(rival.carData->engineStage, 0);  // a fresh stock record only dresses the car
            const int presetIndex = meetup.opponentsCarSetupIndexes[static_cast<std::size_t>(k)];
            EXPECT_EQ(catalogue.AllCarStages()[static_cast<std::size_t>(presetIndex)].PerformanceRating,
                      rival.PerformanceRating);
            models.insert(rival.carSpecs->CarId);
        }
        EXPECT_EQ(models.size(), 5u);
        lowestSeen = std::min(lowestSeen, meetup.GetSetupStateAtIndex(0)->PerformanceRating);
        highestSeen = std::max(highestSeen, meetup.GetSetupStateAtIndex(4)->PerformanceRating);
    }
    // The draws reach both ends of the outer windows.
    EXPECT_LT(lowestSeen, 385);
    // The outer windows run from 375 to 450 and from 525 to 575. Over 200 lists the draws must
    // come within 10 points of 375 and of 575, which a draw favouring the middle would miss.
    EXPECT_GT(highestSeen, 565);
}

// The new rival must differ from the four that stay and also from the one it replaces. The list is
// sorted again afterwards, so the new car need not stand at index 2 although the stored index
// remains 2. That is why the drawn car is read from currentOpponentData and checked against window
// 2.
TEST_F(MeetupManagerTest, ReplacingTheCurrentRivalAvoidsEveryModelInTheList) {
    meetup.SetPlayersCar(test::PlayerRated(catalogue, 500));
    for (int draw = 0; draw < 100; ++draw) {
        meetup.UpdateOpponentsList();
        meetup.SetCurrentRivalIndex(2);
        std::set<std::string> before;
        for (int k = 0; k < 5; ++k) before.insert(meetup.GetSetupStateAtIndex(k)->carSpecs->CarId);
        // Copied as a string, so the name survives the replacement of the setup state it came
        // from.
        const std::string replaced = meetup.GetSetupStateAtIndex(-1)->carSpecs->CarId;

        meetup.ReplaceCurrentOpponent();

        ASSERT_EQ(meetup.rivalCount(), 5);
        EXPECT_EQ(meetup.CurrentRivalIndex(), 2);  // the stored index stays
        std::set<std::string> after;
        for (int k = 0; k < 5; ++k) {
            after.insert(meetup.GetSetupStateAtIndex(k)->carSpecs->CarId);
            if (k > 0) {
                EXPECT_LE(meetup.GetSetupStateAtIndex(k - 1)->PerformanceRating,
                          meetup.GetSetupStateAtIndex(k)->PerformanceRating);
            }
        }
        EXPECT_EQ(after.size(), 5u);
        EXPECT_EQ(after.count(replaced), 0u);
        const CarPerformancePresetWrapper& drawn = *meetup.currentOpponentData;
        EXPECT_EQ(before.count(drawn.CarSpecs->CarId), 0u);
        EXPECT_GE(drawn.PerformanceRating, meetup.GetRivalWindow(2).minPR);
        EXPECT_LE(drawn.PerformanceRating, meetup.GetRivalWindow(2).maxPR);
    }
}

// With five rivals the setter turns 9 into 4 and -3 into 0. The getter does not clamp at the upper
// end: index 5 gives a null pointer.
TEST_F(MeetupManagerTest, RivalIndexIsStoredClampedAndMinusOneMeansCurrent) {
    meetup.SetPlayersCar(test::PlayerRated(catalogue, 500));
    meetup.UpdateOpponentsList();
    meetup.SetCurrentRivalIndex(9);
    EXPECT_EQ(store.GetInt(MeetupManager::kRivalIndexKey), 4);
    meetup.SetCurrentRivalIndex(-3);
    EXPECT_EQ(store.GetInt(MeetupManager::kRivalIndexKey), 0);
    meetup.SetCurrentRivalIndex(3);
    EXPECT_EQ(meetup.GetSetupStateAtIndex(-1), meetup.GetSetupStateAtIndex(3));
    EXPECT_EQ(meetup.GetOpponentsPR(), meetup.GetSetupStateAtIndex(3)->PerformanceRating);
    EXPECT_EQ(meetup.GetPlayersPR(), 500);
    EXPECT_EQ(meetup.GetSetupStateAtIndex(5), nullptr);
}

TEST_F(MeetupManagerTest, SameSeedSameRivals) {
    meetup.SetPlayersCar(test::PlayerRated(catalogue, 500));
    random.SetSeed(42);
    meetup.UpdateOpponentsList();
    const std::vector<int> first = meetup.opponentsCarSetupIndexes;
    // The first draw moved the generator on, so the seed has to be set again to repeat the
    // sequence.
    random.SetSeed(42);
    meetup.UpdateOpponentsList();
    EXPECT_EQ(meetup.opponentsCarSetupIndexes, first);
}

// For a player rated 500 each window would run from 600 down to 400. Callers then have to cope
// with an empty list, a null current rival and an opponent rating of 0.
TEST_F(MeetupManagerTest, AWindowWithoutPresetsLeavesThatRivalOut) {
    // A badly authored record: every window upside down, so none holds a preset.
    config.MeetupMultsMin.fill(1.2f);
    config.MeetupMultsMax.fill(0.8f);
    meetup.SetPlayersCar(test::PlayerRated(catalogue, 500));
    LogCapture log;
    meetup.UpdateOpponentsList();
    EXPECT_EQ(meetup.rivalCount(), 0);
    EXPECT_EQ(meetup.GetSetupStateAtIndex(-1), nullptr);
    EXPECT_EQ(meetup.GetOpponentsPR(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetPresetInRange"));
    meetup.ReplaceCurrentOpponent();  // nothing to replace: logged, no crash
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ReplaceCurrentOpponent"));
}

class TournamentWindowTest : public ::testing::Test {
protected:
    CarList catalogue = test::DenseCatalogue();
    MeetupConfigManager config;
    Random random{3};
    MatchMaker matchMaker{config, catalogue, random};
};

// The expected numbers hold only for a range of 0.25, so it is set here instead of relying on the
// default. For a player at 600 in a cup from 400 to 800, both ends rise from race to race: 500 to
// 580, 560 to 690, then 600 to 800. A floor of 610 lifts the minimum of the second race and leaves
// its maximum at 690.
TEST_F(TournamentWindowTest, WindowsMoveUpFromRaceToRace) {
    config.TournamentMultsPrRange = 0.25f;
    struct Case {
        int race, playerPR, cupMin, cupMax, floor, minPR, maxPR;
    } cases[] = {
        {0, 600, 400, 800, 0, 500, 580},
        {1, 600, 400, 800, 0, 560, 690},
        {1, 600, 400, 800, 610, 610, 690},  // the previous opponent's rating is the floor
        {2, 600, 400, 800, 0, 600, 800},
        // Below the cup the window sits at its bottom (e = 0); above it, at its top (e = 1).
        {0, 100, 400, 800, 0, 400, 440},
        {2, 2000, 400, 800, 0, 750, 800},
        {0, 500, 500, 500, 0, 500, 500},  // a cup of one rating
    };
    for (const Case& c : cases) {
        const PerformanceRange w =
            matchMaker.TournamentWindow(c.race, c.playerPR, c.cupMin, c.cupMax, c.floor);
        EXPECT_EQ(w.minPR, c.minPR) << "race " << c.race << " player " << c.playerPR;
        EXPECT_EQ(w.maxPR, c.maxPR) << "race " << c.race << " player " << c.playerPR;
    }
}

TEST_F(TournamentWindowTest, ClampsAreLogged) {
    config.TournamentMultsPrRange = 0.25f;
    LogCapture log;
    matchMaker.TournamentWindow(2, 2000, 400, 800, 0);
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "Clamped MinPR = 750"));
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "Overshoot MinPR = 750, MaxPR = 800"));
}

// The test keeps its own floor in previous and compares it with the one the matchmaker remembers.
// Since previous returns to 0 for each run, race 0 must also forget the opponent of the last race.
// Otherwise its draw would miss the window of 500 to 580.
TEST_F(TournamentWindowTest, OpponentsAreDrawnInTheWindowAndRaiseTheFloor) {
    config.TournamentMultsPrRange = 0.25f;
    matchMaker.SetPlayersCar(test::PlayerRated(catalogue, 600));
    for (int run = 0; run < 50; ++run) {
        int previous = 0;
        for (int race = 0; race < 3; ++race) {
            const CarSetupState* opponent = matchMaker.UpdateCurrentOpponentTournament(race, 400, 800);
            ASSERT_NE(opponent, nullptr);
            const PerformanceRange w = matchMaker.TournamentWindow(race, 600, 400, 800, previous);
            EXPECT_GE(opponent->PerformanceRating, w.minPR);
            EXPECT_LE(opponent->PerformanceRating, w.maxPR);
            EXPECT_GE(opponent->PerformanceRating, previous);
            ASSERT_NE(opponent->carData, nullptr);
            EXPECT_EQ(opponent->carData->carId, opponent->carSpecs->CarId);
            EXPECT_EQ(matchMaker.GetOpponentsPR(), opponent->PerformanceRating);
            previous = opponent->PerformanceRating;
        }
    }
    // A cup has the races 0 to 2, so race 3 yields no opponent.
    EXPECT_EQ(matchMaker.UpdateCurrentOpponentTournament(3, 400, 800), nullptr);
}

}  // namespace
}  // namespace sr

#include "config/GameplayConfig.h"
#include "config/MatchmakingConfig.h"
#include "matchmaking/WinrateDifficultyManager.h"

namespace sr {
namespace {

// A default record must leave the built-in multipliers as they are. The tournament range is the
// exception and becomes 0.35.
TEST(MatchmakingRecord, DefaultRecordGivesTheAssetDefaultsExceptTheTournamentRange) {
    MeetupConfigManager config;
    config.InitializeFromConfig(MatchmakingConfig{});
    const MeetupConfigManager defaults;
    EXPECT_EQ(config.DifficultyMults, defaults.DifficultyMults);
    EXPECT_EQ(config.MeetupMultsMin, defaults.MeetupMultsMin);
    EXPECT_EQ(config.MeetupMultsMax, defaults.MeetupMultsMax);
    EXPECT_EQ(config.TournamentMultsMin, defaults.TournamentMultsMin);
    EXPECT_EQ(config.TournamentMultsMax, defaults.TournamentMultsMax);
    EXPECT_FLOAT_EQ(config.TournamentMultsPrRange, 0.35f);
}

TEST(MatchmakingRecord, ShortArraysKeepTheEntriesTheyLack) {
    MeetupConfigManager config;
    MatchmakingConfig record;
    record.MtpMlt = {50, 60, 70, 80, 90};  // two whole pairs and a half
    record.DfcltMlt = {};
    LogCapture log;
    config.InitializeFromConfig(record);
    EXPECT_FLOAT_EQ(config.MeetupMultsMin[0], 0.5f);
    EXPECT_FLOAT_EQ(config.MeetupMultsMax[1], 0.8f);
    EXPECT_FLOAT_EQ(config.MeetupMultsMin[2], 0.90f);  // unchanged
    EXPECT_FLOAT_EQ(config.MeetupMultsMax[4], 1.15f);
    EXPECT_FLOAT_EQ(config.DifficultyMults[0], 0.95f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MtpMlt"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DfcltMlt"));
}

// Initialize is not called, so these values come from the record and not from a stored state. They
// differ from the manager's own defaults: the minimum is 0.6 here, but 0.75 when no record has
// been applied.
TEST(WinrateRecord, PerMilleValuesAndCounts) {
    test::TempFolder folder;
    PrefStore store{folder.Path() / "prefs.db"};
    WinrateDifficultyManager manager(store);
    manager.InitializeFromConfig(GameplayConfig{});
    EXPECT_FLOAT_EQ(manager.opponentAdaptationStepUp, 0.05f);
    EXPECT_FLOAT_EQ(manager.opponentAdaptationStepDown, 0.075f);
    EXPECT_FLOAT_EQ(manager.minOpponentPrMult, 0.6f);
    EXPECT_FLOAT_EQ(manager.maxOpponentPrMult, 1.1f);
    EXPECT_FLOAT_EQ(manager.GetCrashDamageMult(), 1.0f);
    EXPECT_FLOAT_EQ(manager.spreadUp, 50.0f);
    EXPECT_EQ(manager.maxBattleTrafficCars, 10);
    EXPECT_EQ(manager.GetFreeDriveTrafficCarsAmount(), 40);
}

}  // namespace
}  // namespace sr
