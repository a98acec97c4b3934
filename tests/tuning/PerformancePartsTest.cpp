/*
 * Exercises the research and purchase of performance parts through a TuningMenuRig, which brings
 * together store, garage, wallets, menu and one entry in parts for each part name. A player's path
 * is research with points, which sets the part's flag, then purchase with cash, which raises the
 * stage and clears the flag for the next one. Tables check the prices and the button face for
 * given balances, and further tests check what is stored, shown and reported, and that refusals
 * change nothing. The last test kills a child process during purchases and compares the saved cash
 * and points with the saved stages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "car/CarDataJson.h"
#include "support/KilledChild.h"
#include "tuning/TuningMenuRig.h"
#include "tuning/TuningReporter.h"

namespace sr {
namespace {

using testing::TuningMenuRig;

// ---------------------------------------------------------------------------
// Prices and button faces against the price tables.

struct FaceCase {
    const char* name;
    const char* part;
    const char* carId;  ///< S15 lists 30000 cash, LFA 150 gems, R35 250000 cash
    int stage;          ///< installed stage of that part
    bool researched;
    int cash;
    int points;
    const char* face;  ///< the one face on show
};

// Pointers to members let one test body set the stage and the flag of whichever part a case names.
struct PartFields {
    int32_t CarData::*stage;
    bool CarData::*researched;
};
// The keys must equal those of the rig's parts, as the same name is looked up in both; at() throws
// on an unknown one.
const std::map<std::string, PartFields> kPartFields = {
    {"Engine", {&CarData::engineStage, &CarData::engineStageResearched}},
    {"Turbo", {&CarData::boostStage, &CarData::boostStageResearched}},
    {"Gearbox", {&CarData::gearboxStage, &CarData::gearboxStageResearched}},
    {"Weight", {&CarData::weightStage, &CarData::weightStageResearched}},
    {"Brakes", {&CarData::brakesStage, &CarData::brakesStageResearched}},
    {"Suspension", {&CarData::suspensionStage, &CarData::suspensionStageResearched}},
};

class ButtonFaces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(ButtonFaces, FollowThePriceTablesAndTheBalances) {
    const FaceCase& c = GetParam();
    TuningMenuRig t;
    CarData& record = t.Own(c.carId, c.cash, c.points);
    record.*kPartFields.at(c.part).stage = c.stage;
    record.*kPartFields.at(c.part).researched = c.researched;
    // The edits are pushed before the menu opens, so the first faces are already built from them.
    t.garage.PushNewCarState(record);
    t.OpenMenu();
    auto& faces = t.parts.at(c.part);
    EXPECT_EQ(faces.Face(), c.face);
    EXPECT_EQ(faces.ShownTitle(), c.stage);
    // Stage 3 is the last, so there is no next stage whose gain the rows could show.
    const bool rowsShown = c.stage < 3;
    EXPECT_EQ(faces.button->upgradeValueRow->activeSelf(), rowsShown);
    EXPECT_EQ(faces.button->separatorRow->activeSelf(), rowsShown);
}

// The stage is the installed one, while the price on the face is for the stage after it. The flag
// picks the currency: points while the next stage is not researched, cash afterwards. A balance
// equal to the price is enough, which the pairs 28 and 27 points and 3000 and 2999 cash pin down.
// Research scales with the car's worth, by 1.12 for 30000 and by 2 for 250000, and the fraction is
// cut off.
INSTANTIATE_TEST_SUITE_P(
    Tables, ButtonFaces,
    ::testing::Values(
        // trunc((30000 / 250000 + 1) * 25) = 28
        FaceCase{"EngineResearchOfStage1", "Engine", "S15", 0, false, 0, 28, "28 RP<br>RESEARCH"},
        FaceCase{"EngineResearchOnePointShort", "Engine", "S15", 0, false, 0, 27, "28 RP<br>GET MORE"},
        FaceCase{"EngineStage1ForTenthOfThePrice", "Engine", "S15", 0, true, 3000, 0, "3000$<br>UPGRADE"},
        FaceCase{"EngineStage1OneDollarShort", "Engine", "S15", 0, true, 2999, 0, "3000$<br>GET CASH"},
        // A premium car of 150 gems is worth 30000 cash.
        FaceCase{"GemCarCountsTwoHundredCashAGem", "Engine", "LFA", 0, true, 3000, 0, "3000$<br>UPGRADE"},
        FaceCase{"TurboStage2OfDearCar", "Turbo", "R35", 1, true, 37500, 0, "37500$<br>UPGRADE"},
        // trunc((250000 / 250000 + 1) * 70) = 140
        FaceCase{"TurboResearchOfStage2OfDearCar", "Turbo", "R35", 1, false, 0, 139, "140 RP<br>GET MORE"},
        FaceCase{"GearboxStage3", "Gearbox", "S15", 2, true, 6000, 0, "6000$<br>UPGRADE"},
        FaceCase{"GearboxResearchOfStage3", "Gearbox", "S15", 2, false, 0, 500, "123 RP<br>RESEARCH"},
        FaceCase{"WeightStage1", "Weight", "S15", 0, true, 0, 0, "1800$<br>GET CASH"},
        FaceCase{"BrakesResearchOfStage3", "Brakes", "S15", 2, false, 0, 67, "67 RP<br>RESEARCH"},
        // trunc((30000 / 100000 + 1) * 1000) = 1300
        FaceCase{"SuspensionStage1FromItsBasePrice", "Suspension", "S15", 0, true, 1300, 0, "1300$<br>UPGRADE"},
        FaceCase{"SuspensionStage3OfDearCar", "Suspension", "R35", 2, true, 0, 0, "12250$<br>GET CASH"},
        FaceCase{"SuspensionResearchOfStage3OfDearCar", "Suspension", "R35", 2, false, 0, 114, "114 RP<br>RESEARCH"},
        FaceCase{"LastStageShowsOnlyTheMaximum", "Engine", "S15", 3, true, 999999, 999, "MAX"},
        FaceCase{"LastStageIgnoresAStaleResearchFlag", "Brakes", "S15", 3, false, 0, 999, "MAX"}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Research, then purchase.

struct RecordingReporter : TuningReporter {
    // Each call becomes one line of text in a shared list, so the order between different kinds of
    // report can be compared as well.
    void CarPerformanceSpend(int cash, int rp, std::string_view part, int stage) override {
        calls.push_back(fmt::format("spend {} {} {} {}", cash, rp, part, stage));
    }
    void MaxUpgradeReached(std::string_view carId) override { calls.push_back(fmt::format("max {}", carId)); }
    void UpgradesResearched(std::string_view carId, int before, int amount) override {
        calls.push_back(fmt::format("researched {} {} {}", carId, before, amount));
    }
    std::vector<std::string> calls;
};

// Reads the saved JSON instead of the live record, so a change that was made in memory but not
// written shows up. Unreadable JSON marks the test as failed but does not end it.
CarData StoredRecord(const TuningMenuRig& t, const std::string& id) {
    CarData record;
    EXPECT_TRUE(FromJson(t.store->GetString(PlayerCarList::CarDataKey(id)), record, "test"));
    return record;
}

TEST(PartPurchase, ResearchThenUpgradeStoresEachStepAndMovesTheFaceOn) {
    TuningMenuRig t;
    // Stage 1 costs 28 points and 3000 cash, so 2 points and 2000 cash must be left at the end.
    t.Own("S15", 5000, 30);
    t.OpenMenu();
    RecordingReporter reporter;
    // The points manager and the part both report into the same list, which lets the test check
    // their order.
    t.points.SetReporter(&reporter);
    auto& engine = t.parts.at("Engine");
    engine.part->reporter = &reporter;
    const int ratingBefore = t.menu->GetCurrentCarSetupState()->PerformanceRating;

    engine.part->ResearchUpgrade();
    CarData stored = StoredRecord(t, "S15");
    EXPECT_EQ(stored.tuningPoints, 2);
    EXPECT_EQ(stored.rpUsed, 28);
    EXPECT_TRUE(stored.engineStageResearched);
    EXPECT_EQ(stored.engineStage, 0);
    // The faces are read after a reopen here, whereas after the purchase below they must be right
    // without one.
    t.Reopen();
    EXPECT_EQ(engine.Face(), "3000$<br>UPGRADE") << "researched, still at stage 0";
    EXPECT_EQ(engine.ShownTitle(), 0);
    // Stage 1 of the turbo needs 44 points and only 2 are left.
    EXPECT_EQ(t.parts.at("Turbo").Face(), "44 RP<br>GET MORE") << "the other faces follow the spent points";

    engine.part->BuyUpgrade();
    stored = StoredRecord(t, "S15");
    EXPECT_EQ(stored.engineStage, 1);
    EXPECT_FALSE(stored.engineStageResearched) << "the flag now waits for stage 2";
    EXPECT_EQ(t.store->GetInt("playerCash"), 2000);
    EXPECT_EQ(t.cash.GetCurrentAmount(), 2000);
    EXPECT_EQ(engine.ShownTitle(), 1);
    // Stage 2 of the engine is not researched yet, so the face returns to points: 61 needed, 2
    // left.
    EXPECT_EQ(engine.Face(), "61 RP<br>GET MORE");
    EXPECT_GT(t.menu->GetCurrentCarSetupState()->PerformanceRating, ratingBefore) << "the rating follows at once";
    EXPECT_EQ(t.message->text, "");
    // The 0 in the first line matches rpUsed before the research, not the balance, which was 30.
    // The stage in the spend lines is the one being researched or bought, not the one installed
    // before.
    EXPECT_EQ(reporter.calls, (std::vector<std::string>{"researched S15 0 28", "spend 0 28 Engine 1",
                                                        "spend 3000 0 Engine 1"}));
}

TEST(PartPurchase, WalletChangesWhileOpenReEvaluateTheFaces) {
    TuningMenuRig t;
    CarData& record = t.Own("S15", 2999, 0);
    record.engineStageResearched = true;
    t.garage.PushNewCarState(record);
    t.OpenMenu();
    auto& engine = t.parts.at("Engine");
    EXPECT_EQ(engine.Face(), "3000$<br>GET CASH");
    // Lifts the cash from 2999 to exactly the price; the menu is not reopened, so the face must
    // follow the wallet by itself.
    t.cash.Add(1);
    EXPECT_EQ(engine.Face(), "3000$<br>UPGRADE");
    t.points.AddResearchPointsToCurrentCar(28);
    EXPECT_EQ(t.parts.at("Turbo").Face(), "44 RP<br>GET MORE");
    // 28 and 16 make 44, exactly the price of the turbo's first stage.
    t.points.AddResearchPointsToCurrentCar(16);
    EXPECT_EQ(t.parts.at("Turbo").Face(), "44 RP<br>RESEARCH");
}

// The stage and flag are those of the engine, the only part these cases touch.
struct RefusalCase {
    const char* name;
    int stage;
    bool researched;
    int cash;
    int points;
    bool buy;  ///< else research
    const char* message;
};

class RefusedPurchase : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedPurchase, ChangesNothingAndSaysWhy) {
    const RefusalCase& c = GetParam();
    TuningMenuRig t;
    CarData& record = t.Own("S15", c.cash, c.points);
    record.engineStage = c.stage;
    record.engineStageResearched = c.researched;
    t.garage.PushNewCarState(record);
    t.OpenMenu();
    // Taken after the menu has opened, so anything that opening writes does not count as a change.
    const auto before = t.Stored();
    // This has to be a copy, since a reference could change along with the record and hide a
    // difference.
    const CarData live = record;
    auto& engine = t.parts.at("Engine");
    const std::string face = engine.Face();

    if (c.buy) {
        engine.part->BuyUpgrade();
    } else {
        engine.part->ResearchUpgrade();
    }
    EXPECT_EQ(t.Stored(), before);
    EXPECT_EQ(*t.garage.carDatabase().Find("S15"), live);
    EXPECT_EQ(t.cash.GetCurrentAmount(), c.cash);
    EXPECT_EQ(t.message->text, c.message);
    EXPECT_EQ(engine.Face(), face);
}

// Where a buy case is refused, the other conditions are met, so only the expected reason can
// apply. The last case is also already researched, which shows that the check for the last stage
// comes before the check for the flag.
INSTANTIATE_TEST_SUITE_P(
    Edges, RefusedPurchase,
    ::testing::Values(RefusalCase{"BuyWithOneDollarTooFew", 0, true, 2999, 0, true, "Not enough cash"},
                      RefusalCase{"BuyBeforeResearch", 0, false, 99999, 0, true, "Research this stage first"},
                      RefusalCase{"BuyPastTheLastStage", 3, true, 99999, 999, true, "Already at the last stage"},
                      RefusalCase{"ResearchWithOnePointTooFew", 0, false, 0, 27, false, "Not enough research points"},
                      RefusalCase{"ResearchTwice", 0, true, 0, 999, false, "This stage is already researched"},
                      RefusalCase{"ResearchPastTheLastStage", 3, true, 0, 999, false, "Already at the last stage"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Five parts are at stage 3 and the brakes at 1, so two purchases are needed. The first, from 1 to
// 2, must not report a full car; the second, from 2 to 3, must.
TEST(PartPurchase, TheLastMissingStageReportsTheFullyUpgradedCarOnce) {
    TuningMenuRig t;
    CarData& record = t.Own("S15", 1000000, 0);
    record.engineStage = record.boostStage = record.gearboxStage = record.weightStage = record.suspensionStage = 3;
    record.brakesStage = 1;
    record.brakesStageResearched = true;
    t.garage.PushNewCarState(record);
    t.OpenMenu();
    RecordingReporter reporter;
    auto& brakes = t.parts.at("Brakes");
    brakes.part->reporter = &reporter;
    brakes.part->BuyUpgrade();
    // The first purchase cleared the flag and the car has no points for research, so the flag is
    // set by hand.
    t.garage.carDatabase().Find("S15")->brakesStageResearched = true;
    t.Reopen();
    brakes.part->BuyUpgrade();
    EXPECT_EQ(StoredRecord(t, "S15").brakesStage, 3);
    EXPECT_EQ(std::count(reporter.calls.begin(), reporter.calls.end(), "max S15"), 1);
    EXPECT_EQ(reporter.calls.back(), "max S15") << "sent with the purchase that completed the car";
}

// ---------------------------------------------------------------------------
// Durability: a purchase killed halfway leaves the cash and the car agreeing.

/// Cash the installed stages of every car cost, from stage 1 up to the installed one.
int CostOfInstalledStages(TuningMenuRig& t) {
    int total = 0;
    for (const std::string& id : t.shop.carNames) {
        // Gem cars are converted to cash first, as part prices are based on a cash worth.
        const int worth = CarShopList::CashValue(*t.shop.PriceOf(id));
        const CarData& record = *t.garage.carDatabase().Find(id);
        for (const auto& [name, faces] : t.parts) {
            // Adds up every stage passed on the way: a part at stage 2 adds the prices of stages 1
            // and 2, a part at stage 0 adds nothing. Asking the part itself for the price keeps
            // this check independent of the price tables.
            for (int stage = 1; stage <= faces.part->StageIn(record); ++stage) total += faces.part->CashPrice(stage, worth);
        }
    }
    return total;
}

/// Owns every car of the shop with `points` research points each, and `cash`, as one new game.
void NewGameOwningTheShop(TuningMenuRig& t, int cash, int points) {
    // Stays open until the function returns, so the writes for all cars fall into one group. The
    // test below relies on this: it takes a stored cash key as proof that the whole new game is
    // there.
    PrefStore::WriteGroup newGame(*t.store);
    for (const std::string& id : t.shop.carNames) t.Own(id, cash, points);
}

// A child researches and buys every stage of every car, reporting each
// purchase; it is killed without warning at a different point each round and
// the next child carries on from the save. After every kill the cash spent
// must equal what the installed stages cost.
TEST(PartPurchase, AKillDuringPurchasesNeverSeparatesThePriceFromTheStage) {
    constexpr int kStartCash = 100000000;
    constexpr int kStartPoints = 100000;
    struct Kill {
        int afterReports;
        int delayMicros;  ///< spread over a purchase's few writes, so kills land between them
    };
    const Kill kills[] = {{0, 0}, {3, 90}, {40, 170}, {90, 260}, {150, 330}, {220, 410}, {300, 520}, {380, 650}};
    // Shared by all rounds, so each child continues from the save that the previous one left.
    test::TempFolder folder;
    int reports = 0;
    for (const auto [killAfter, delayMicros] : kills) {
        // The body runs in the child process. The parent sees nothing of its rig, only the reports
        // and the files in the folder.
        const auto child = test::RunAndKill<int>({killAfter, delayMicros}, [&](const test::ReportPipe<int>& pipe) {
            TuningMenuRig t(folder.Path());
            t.shop = testing::TestCatalogue().shop;
            // Only a folder without a saved balance gets the new game; otherwise the bought stages
            // would be reset each round.
            if (!t.store->HasKey(PlayerCreditsData::StoreKey)) NewGameOwningTheShop(t, kStartCash, kStartPoints);
            t.cash.Load();
            t.OpenMenu();
            for (const std::string& id : t.shop.carNames) {
                t.garage.SetCurrentCarID(id);
                // Reopened for each car so that the parts work on the newly selected one.
                t.Reopen();
                // Counts passes, not the stage being bought. A child that finds the engine at
                // stage 1 reaches 3 in two passes; the third is refused and still sends a report.
                for (int stage = 1; stage <= 3; ++stage) {
                    for (auto& [name, faces] : t.parts) {
                        faces.part->ResearchUpgrade();
                        faces.part->BuyUpgrade();
                        pipe.Send(stage);
                    }
                }
            }
        });
        ASSERT_TRUE(child.forked);
        reports += static_cast<int>(child.reports.size());

        // A new rig is opened once the child has ended, so the checks use only what the save
        // holds.
        TuningMenuRig t(folder.Path());
        // The same shop as in the child, because the expected cost is worked out from its car
        // prices.
        t.shop = testing::TestCatalogue().shop;
        if (!t.store->HasKey(PlayerCreditsData::StoreKey)) continue;  // killed before the new game was stored
        t.OpenMenu();
        EXPECT_EQ(t.store->GetInt(PlayerCreditsData::StoreKey), kStartCash - CostOfInstalledStages(t))
            << "cash and stages disagree after a kill at report " << killAfter;
        for (const std::string& id : t.shop.carNames) {
            const CarData& record = *t.garage.carDatabase().Find(id);
            // Research moves points from one field to the other, so their sum must stay at the
            // starting amount wherever the kill fell.
            EXPECT_EQ(record.tuningPoints + record.rpUsed, kStartPoints) << id;
        }
    }
    // Guards against a run that passes because hardly anything was bought. The report counts in
    // the kill table add up to 1183, well above this limit.
    EXPECT_GT(reports, 300) << "the kills came too early to test anything";
}

}  // namespace
}  // namespace sr
