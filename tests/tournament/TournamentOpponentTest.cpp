/*
 * Checks how a tournament picks the opponent for each stage: none without a run, one inside the
 * stage's rating window, and the same car for as long as the stage lasts. The match maker reads
 * the run from the tournament manager, which keeps it in a store on disk. Rebuilding the whole set
 * on the same file therefore shows whether the drawn car was saved.
 */
#include <gtest/gtest.h>

#include <memory>

#include "car/CarSpecs.h"
#include "matchmaking/MatchMaker.h"
#include "matchmaking/MeetupConfigManager.h"
#include "matchmaking/OpponentCatalogue.h"
#include "platform/core/Random.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "progression/PlayerCreditsData.h"
#include "tournament/TournamentManager.h"

namespace sr {
namespace {

/// A cup rated 400..800 and a player rated 600, booted on one store; a second
/// instance on the same store is the game after a restart.
struct CupRun {
    // The match maker is built from `config` and `random`, so both must stay declared above it:
    // members are initialised in the order of their declaration.
    CupRun(const std::filesystem::path& file, const CarList& catalogue, std::uint64_t seed)
        : store(file), cash(store), manager(store), random(seed), matchMaker(config, catalogue, random) {
        config.TournamentMultsPrRange = 0.25f;
        TournamentCupData cup;
        cup.cupId = "Cup";
        cup.minPR = 400;
        cup.maxPR = 800;
        cup.maxClassIndex = 8;
        manager.SetCups({cup});
        manager.InitializeCupStates();
        matchMaker.tournamentManager = &manager;
        matchMaker.SetPlayersCar(test::PlayerRated(catalogue, 600));
    }
    PrefStore store;
    PlayerCreditsData cash;
    TournamentManager manager;
    MeetupConfigManager config;
    Random random;
    MatchMaker matchMaker;
};

class TournamentOpponentTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    std::filesystem::path file = folder.Path() / "prefs.db";
    CarList catalogue = test::DenseCatalogue();
};

TEST_F(TournamentOpponentTest, NoRunNoOpponent) {
    // No cup has been entered on this store, so there is no stage to draw for.
    CupRun game(file, catalogue, 1);
    EXPECT_EQ(game.matchMaker.GetNewOpponent(), nullptr);
}

// Each pass plays one stage: draw, restart, compare, then win to move on. The file carries the run
// from one pass to the next.
TEST_F(TournamentOpponentTest, EachStageDrawsOnceInItsWindowAndKeepsItsCarAcrossARestart) {
    int previousPR = 0;
    for (int stage = 0; stage < TournamentManager::kStageCount; ++stage) {
        std::string carId;
        int pr = 0;
        {
            // The seed changes with each pass and again for the restart, so an equal car there
            // points to the saved one and not to a repeated random sequence.
            CupRun game(file, catalogue, 100 + stage);
            // Only the first pass places the bet; the later ones must find the run in the file, as
            // the streak check below confirms.
            if (stage == 0) {
                ASSERT_TRUE(game.manager.EnterCup(game.manager.TournamentCupsData[0], game.cash));
            }
            ASSERT_EQ(game.manager.currentWinStreak(), stage);
            const CarSetupState* drawn = game.matchMaker.GetNewOpponent();
            ASSERT_NE(drawn, nullptr) << "stage " << stage;
            // The id is copied out because `game` is destroyed before the comparison after the
            // restart.
            carId = drawn->carSpecs->CarId;
            pr = drawn->PerformanceRating;
            // The floor is the previous stage's opponent, remembered across the restart before this draw.
            const PerformanceRange w = game.matchMaker.TournamentWindow(stage, 600, 400, 800, previousPR);
            EXPECT_GE(pr, w.minPR) << "stage " << stage;
            EXPECT_LE(pr, w.maxPR) << "stage " << stage;
            EXPECT_GE(pr, previousPR) << "stage " << stage;
            // Asking again in the same stage races the same car.
            EXPECT_EQ(game.matchMaker.GetNewOpponent()->carSpecs->CarId, carId);
        }
        // Opened after the inner block has closed the first store on this file.
        CupRun restarted(file, catalogue, 999);
        const CarSetupState* again = restarted.matchMaker.GetNewOpponent();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->carSpecs->CarId, carId) << "stage " << stage << " after a restart";
        EXPECT_EQ(again->PerformanceRating, pr);
        ASSERT_NE(again->carData, nullptr);
        // Becomes the rating floor for the next stage, whose opponent may be equal or stronger but
        // not weaker.
        previousPR = pr;
        // Moves the stored run to the next stage, which the next pass reads back as its streak.
        restarted.manager.AddWin();
    }
}

}  // namespace
}  // namespace sr
