/*
 * Checks the player's garage: which cars are bought, what their records hold and how both survive
 * in the preference store. Loading starts from the default records, then lays the stored record
 * over the default for each car named in the bought list, repairing bad fields one at a time.
 * Purchases, race results and pushes go the other way, from the live record to the store, with a
 * reporter told of purchases and results. Tests put text into the store before loading, or read it
 * back afterwards, so both directions are checked apart from each other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "car/CarDataJson.h"
#include "car/CarList.h"
#include "car/CarsExplorationReporter.h"
#include "car/PlayerCarList.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Random.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"

namespace sr {
namespace {

// Turns each callback into one line of text, so a test can compare the number, the order and the
// arguments of the calls in one go. Floats print in their shortest form, 4.5 and 0.
struct RecordingReporter : CarsExplorationReporter {
    void CarBought(std::string_view carId, int amount) override {
        calls.push_back(fmt::format("bought {} {}", carId, amount));
    }
    void RacesDone(std::string_view carId, int races, int wins) override {
        calls.push_back(fmt::format("races {} {} {}", carId, races, wins));
    }
    void FreeDriveMilestone(std::string_view carId, float prev, float driven, int damage) override {
        calls.push_back(fmt::format("drive {} {} {} {}", carId, prev, driven, damage));
    }
    std::vector<std::string> calls;
};

// Three catalogue cars with matching default records and a garage that has loaded nothing yet.
// Each test calls InitializeAllUserCars itself, because some must first put content into the
// store.
class Garage : public ::testing::Test {
protected:
    void SetUp() override {
        // Many tests provoke errors on purpose, and their lines would clutter the console. The
        // capture below still receives them, and TearDown switches the console on again for other
        // tests.
        Log::SetConsoleEnabled(false);
        store = std::make_unique<PrefStore>(PrefStore::FileIn(folder.Path()));
        auto curve =
            std::make_shared<CarEngineTorquePreset>("flat", std::vector<TorqueCurveKey>{{0, 1}, {1, 1}});
        for (const char* id : {"AE86", "E30", "RX7"}) {
            CarSpecs specs;
            specs.CarId = id;
            specs.EnginePreset = curve;
            catalogue.AddCarSpecs(specs);
            CarData record;
            record.carId = id;
            // Marks of the default record: a rim id and a brake stage that tests look for when a
            // field has to fall back on the default.
            record.currentFrontRims = "JSF";
            record.brakesStage = 1;
            defaults.Put(record);
        }
        garage = std::make_unique<PlayerCarList>(*store, catalogue);
        garage->SetReporter(&reporter);
    }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    // Reads a record from the store, past the garage, so a change that only reached memory is
    // noticed. An unreadable record fails the test, but the call still returns whatever the record
    // then holds.
    CarData Stored(const std::string& id) {
        CarData record;
        EXPECT_TRUE(FromJson(store->GetString(PlayerCarList::CarDataKey(id)), record, "test"));
        return record;
    }

    test::TempFolder folder;
    std::unique_ptr<PrefStore> store;
    CarList catalogue;
    CarDatabase defaults;
    // The garage is handed this object's address, so it stays declared above the garage and is
    // destroyed after it.
    RecordingReporter reporter;
    std::unique_ptr<PlayerCarList> garage;
    LogCapture log;
};

TEST_F(Garage, NewSaveHoldsEveryDefaultRecordAndNothingBought) {
    garage->InitializeAllUserCars(defaults);
    EXPECT_TRUE(garage->boughtCarNamesList().empty());
    ASSERT_EQ(garage->carDatabase().size(), 3u);
    for (const CarData& record : defaults) EXPECT_EQ(*garage->carDatabase().Find(record.carId), record);
    // Loading a new save writes nothing: the database holds the three defaults in memory, and the
    // store has neither the list nor a record until something is bought or pushed.
    EXPECT_FALSE(store->HasKey("allUserCarsNames"));
    EXPECT_FALSE(store->HasKey("carData-AE86"));
}

TEST_F(Garage, BoughtListDropsEmptyPieces) {
    // Splitting at the commas gives empty pieces in front of and behind the id. Kept, they would
    // be looked up as cars with an empty name.
    store->SetString("allUserCarsNames", ",,E30,,");
    store->SetString("carData-E30", ToJson(*defaults.Find("E30")));
    garage->InitializeAllUserCars(defaults);
    EXPECT_EQ(garage->boughtCarNamesList(), std::vector<std::string>{"E30"});
}

TEST_F(Garage, BuyingStoresTheRecordAndTheListAndReports) {
    garage->InitializeAllUserCars(defaults);
    garage->BuyCarById("RX7");
    garage->BuyCarById("AE86");
    // The list keeps the order of purchase, not that of the catalogue, where AE86 comes first.
    EXPECT_EQ(store->GetString("allUserCarsNames"), "RX7,AE86");
    EXPECT_TRUE(Stored("AE86").isBought);
    EXPECT_EQ(Stored("AE86").brakesStage, 1);
    // The number is how many cars are owned after the purchase, which is why the second report
    // says 2.
    EXPECT_EQ(reporter.calls, (std::vector<std::string>{"bought RX7 1", "bought AE86 2"}));

    // The next launch restores both bought cars from their records.
    PlayerCarList reloaded(*store, catalogue);
    reloaded.InitializeAllUserCars(defaults);
    EXPECT_EQ(reloaded.boughtCarNamesList(), (std::vector<std::string>{"RX7", "AE86"}));
    EXPECT_TRUE(reloaded.carDatabase().Find("RX7")->isBought);
    EXPECT_FALSE(reloaded.carDatabase().Find("E30")->isBought);
}

// The bought list decides, not the presence of a record: the stored engine stage 3 is passed over,
// and the car keeps the default stage 0.
TEST_F(Garage, OnlyBoughtCarsComeFromStorage) {
    CarData tuned = *defaults.Find("E30");
    tuned.engineStage = 3;
    store->SetString("carData-E30", ToJson(tuned));
    garage->InitializeAllUserCars(defaults);
    EXPECT_EQ(garage->carDatabase().Find("E30")->engineStage, 0);
}

TEST_F(Garage, SetupStateSharesTheLiveRecord) {
    garage->InitializeAllUserCars(defaults);
    auto state = garage->GetCarSetupStateById("E30");
    ASSERT_TRUE(state.has_value());
    // The state points at the database's own record, so an edit through it is seen at once by
    // everyone who reads the database. Code that wants to try values without effect has to work on
    // a copy.
    state->carData->engineStage = 2;
    EXPECT_EQ(garage->carDatabase().Find("E30")->engineStage, 2);
    EXPECT_FALSE(store->HasKey("carData-E30"));  // reaches storage only when pushed
    garage->PushNewCarState(*state->carData);
    EXPECT_EQ(Stored("E30").engineStage, 2);

    // An unknown id gives an empty result and an error line with the id, so the result needs a
    // check before it is used.
    EXPECT_FALSE(garage->GetCarSetupStateById("DeLorean").has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DeLorean"));
}

TEST_F(Garage, ResultsCountOnlyForABoughtCurrentCar) {
    garage->InitializeAllUserCars(defaults);
    garage->SetCurrentCarID("E30");
    EXPECT_EQ(store->GetString("CurrentCarID"), "E30");
    // The car is current but not bought, so these results are dropped: no record is stored and
    // nothing is reported. The totals further down confirm it, with 2 races and a distance of 12
    // instead of 3 and 16.5.
    garage->AddRaceResult(true);
    garage->AddFreeDriveResult(4.5f, 30);
    EXPECT_FALSE(store->HasKey("carData-E30"));
    EXPECT_TRUE(reporter.calls.empty());

    garage->BuyCarById("E30");
    // Removes the line about the purchase, so the comparison below sees the results only.
    reporter.calls.clear();
    garage->AddRaceResult(false);
    garage->AddRaceResult(true);
    garage->AddFreeDriveResult(4.5f, 30);
    garage->AddFreeDriveResult(7.5f, 20);
    const CarData stored = Stored("E30");
    EXPECT_EQ(stored.battlesCount, 2);
    EXPECT_EQ(stored.battleWinsCount, 1);
    EXPECT_FLOAT_EQ(stored.freeDriveDistance, 12.0f);
    EXPECT_EQ(stored.freeDriveTotalDamage, 50);
    // The race lines carry totals including the race just done: 1 race and 0 wins, then 2 and 1.
    // The drive lines mix two kinds: the distance before the run and the run's own distance, 4.5
    // and 7.5, but the damage as a running total, 30 and then 30 + 20 = 50.
    EXPECT_EQ(reporter.calls, (std::vector<std::string>{"races E30 1 0", "races E30 2 1",
                                                        "drive E30 0 4.5 30", "drive E30 4.5 7.5 50"}));
}

TEST(CarDataJson, WritesTheFortyFourKeysInOrderAndReadsThemBack) {
    Random random(5);
    // The new-car constructor fills rims, paint and colours, and the lines below set further
    // values, so fields that are not read back break the equality at the end.
    CarData record("S15", random);
    record.isBought = true;
    record.tuningPoints = 12;
    record.freeDriveDistance = 31.7f;
    record.engineStage = 3;
    record.frontHeight = -4;
    // The ordered parser keeps keys as they stand in the text; a parser that sorts them could not
    // check the order.
    const OrderedJson json = OrderedJson::parse(ToJson(record));
    const std::vector<std::string> expectedKeys = {"carId",
                                                   "isBought",
                                                   "tuningPoints",
                                                   "tuningExperience",
                                                   "rpUsed",
                                                   "battlesCount",
                                                   "battleWinsCount",
                                                   "freeDriveDistance",
                                                   "freeDriveTotalDamage",
                                                   "suspensionStage",
                                                   "brakesStage",
                                                   "weightStage",
                                                   "gearboxStage",
                                                   "boostStage",
                                                   "engineStage",
                                                   "nosStage",
                                                   "suspensionStageResearched",
                                                   "brakesStageResearched",
                                                   "weightStageResearched",
                                                   "gearboxStageResearched",
                                                   "boostStageResearched",
                                                   "engineStageResearched",
                                                   "nosStageResearched",
                                                   "boostPressure",
                                                   "frontCamber",
                                                   "rearCamber",
                                                   "frontOffset",
                                                   "rearOffset",
                                                   "frontHeight",
                                                   "rearHeight",
                                                   "brakeBias",
                                                   "brakePressure",
                                                   "boughtFrontRims",
                                                   "boughtRearRims",
                                                   "currentFrontRims",
                                                   "currentRearRims",
                                                   "frontRimSize",
                                                   "rearRimSize",
                                                   "bodyPaintType",
                                                   "frontRimsPaintType",
                                                   "rearRimsPaintType",
                                                   "bodyColor",
                                                   "frontRimsColor",
                                                   "rearRimsColor"};
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, expectedKeys);
    std::vector<std::string> colourKeys;
    // The colour is a nested object, which the outer loop sees as one key, so its four channels
    // are checked separately.
    for (const auto& item : json["bodyColor"].items()) colourKeys.push_back(item.key());
    EXPECT_EQ(colourKeys, (std::vector<std::string>{"r", "g", "b", "a"}));
    CarData read;
    // Equality of the whole record also covers the float distance and the colours, so the writer
    // has to print floats with enough digits to come back unchanged.
    ASSERT_TRUE(FromJson(ToJson(record), read, "test"));
    EXPECT_EQ(read, record);
}

/// Stored records that are present but unusable.
TEST_F(Garage, UnusableStoredRecordsFallBackWithoutLosingTheCar) {
    struct Case {
        const char* stored;
        const char* logged;  ///< an error line must contain this
        int engineStage;     ///< what the garage then holds
        int tuningPoints;
    };
    // Text that is no JSON object costs the whole record, and the default takes its place. A wrong
    // type costs one field: "many" leaves tuningPoints at 0 but keeps stage 2. A fraction such as
    // 7.5 is refused, not cut to 7. A stage of 9 falls back to the default 0 instead of the
    // nearest limit 3.
    const Case cases[] = {
        {"not json at all", "\"carData-E30\" is not a JSON object", 0, 0},
        {"[1,2,3]", "\"carData-E30\" is not a JSON object", 0, 0},
        {R"({"carId":"E30","isBought":true,"tuningPoints":"many","engineStage":2})",
         "\"carData-E30\": carData-E30.tuningPoints: expected an integer", 2, 0},
        {R"({"carId":"E30","isBought":true,"tuningPoints":7,"engineStage":9})",
         "engineStage = 9 is outside 0..3", 0, 7},
        {R"({"carId":"E30","isBought":true,"tuningPoints":7,"engineStage":1,"bodyColor":{"r":"red"}})",
         "carData-E30.bodyColor.r: expected a number", 1, 7},
        {R"({"carId":"E30","isBought":true,"tuningPoints":7.5,"engineStage":1})",
         "carData-E30.tuningPoints: expected an integer", 1, 0},
    };
    for (const Case& c : cases) {
        // Otherwise a line logged for an earlier case could satisfy the check of this one.
        log.Clear();
        store->SetString("allUserCarsNames", "E30");
        store->SetString("carData-E30", c.stored);
        // The same garage loads again for each case, so a load has to replace what the last one
        // left, both the record and the list.
        garage->InitializeAllUserCars(defaults);
        const CarData* record = garage->carDatabase().Find("E30");
        ASSERT_NE(record, nullptr) << c.stored;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << c.stored;
        // Holds even where the stored text was unreadable: the name in the bought list is enough
        // to own the car, so a damaged record does not take it away.
        EXPECT_TRUE(record->isBought) << c.stored;
        EXPECT_EQ(record->engineStage, c.engineStage) << c.stored;
        EXPECT_EQ(record->tuningPoints, c.tuningPoints) << c.stored;
        EXPECT_EQ(record->brakesStage, 1) << c.stored;  // the factory default fills the rest
        EXPECT_EQ(garage->boughtCarNamesList(), std::vector<std::string>{"E30"}) << c.stored;
    }
}

// Values JSON cannot hold cost their own field only: the rest of the record reads.
TEST_F(Garage, ARecordWithValuesJsonCannotHoldKeepsEveryFieldThatReads) {
    struct Case {
        const char* name;
        std::string distance;  ///< the stored text of "freeDriveDistance"
        std::string rims;      ///< the stored text of "currentFrontRims"
        float freeDriveDistance;
        std::string frontRims;
    };
    // The first four cases damage the number, the last one the text: the byte FF never occurs in
    // UTF-8. The distance falls back to 0 and the rim id to JSF, each without touching the other.
    // In the literal the hex escape ends at the Y; a following digit or a letter from A to F would
    // be read as part of it.
    const Case cases[] = {
        {"NaN", "NaN", "RAYS", 0.0f, "RAYS"},
        {"Infinity", "Infinity", "RAYS", 0.0f, "RAYS"},
        {"minus Infinity", "-Infinity", "RAYS", 0.0f, "RAYS"},
        {"beyond double", "1e999", "RAYS", 0.0f, "RAYS"},
        // The rim id reads, but is no rim id any more: that field alone takes the default.
        {"bad UTF-8", "12.5", "RA\xFFYS", 12.5f, "JSF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        store->SetString("allUserCarsNames", "E30");
        // The distance goes in without quotes, as a bare token, and the rim id within quotes. Two
        // fields follow the damaged ones, so reading has to carry on past them and not merely keep
        // what came before.
        store->SetString("carData-E30", R"({"carId":"E30","isBought":true,"tuningPoints":7,"engineStage":2,)"
                                        R"("freeDriveDistance":)" + c.distance + R"(,"currentFrontRims":")" +
                                            c.rims + R"(","brakeBias":55,"battlesCount":12})");
        garage->InitializeAllUserCars(defaults);
        const CarData* record = garage->carDatabase().Find("E30");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->tuningPoints, 7);
        EXPECT_EQ(record->engineStage, 2);
        EXPECT_EQ(record->brakeBias, 55);
        EXPECT_EQ(record->battlesCount, 12);
        EXPECT_EQ(record->freeDriveDistance, c.freeDriveDistance);
        EXPECT_EQ(record->currentFrontRims, c.frontRims);
        // Such a value is logged as a warning, while a wrong type or a value out of range is
        // logged as an error.
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "JSON cannot hold"));
    }
}

// A stored value the game could never have set is brought back within what it
// allows, field by field, each with a line naming the field.
TEST_F(Garage, StoredValuesOutOfRangeAreClampedOrDefaultedOneByOne) {
    struct Case {
        // Also the JSON key: the log is searched for it, so it must match the field spelled in the
        // stored text.
        const char* name;
        const char* stored;                          ///< key and value put into a sound record
        std::function<bool(const CarData&)> holds;  ///< what the garage then holds
    };
    // Numbers move to the nearest limit: height -40 becomes -6 and 99 becomes 2, brake bias 250
    // becomes 100, and negative counters become 0. A colour is clamped channel by channel, so the
    // red of 4 becomes 1 and the blue of 0.5 stays. Text has no nearest value: an unknown paint
    // type or rim id takes the default, which is empty for the paint here. A list of rims loses
    // only its bad entry.
    const Case cases[] = {
        {"frontHeight", R"("frontHeight":-40)", [](const CarData& r) { return r.frontHeight == -6; }},
        {"rearHeight", R"("rearHeight":99)", [](const CarData& r) { return r.rearHeight == 2; }},
        {"frontCamber", R"("frontCamber":5)", [](const CarData& r) { return r.frontCamber == 0; }},
        {"rearOffset", R"("rearOffset":-2000000000)", [](const CarData& r) { return r.rearOffset == -2; }},
        {"brakeBias", R"("brakeBias":250)", [](const CarData& r) { return r.brakeBias == 100; }},
        {"boostPressure", R"("boostPressure":-5)", [](const CarData& r) { return r.boostPressure == 0; }},
        {"tuningPoints", R"("tuningPoints":-3)", [](const CarData& r) { return r.tuningPoints == 0; }},
        {"battlesCount", R"("battlesCount":-1)", [](const CarData& r) { return r.battlesCount == 0; }},
        {"freeDriveDistance", R"("freeDriveDistance":-12.5)",
         [](const CarData& r) { return r.freeDriveDistance == 0.0f; }},
        {"bodyColor", R"("bodyColor":{"r":4,"g":-1,"b":0.5,"a":1})",
         [](const CarData& r) { return r.bodyColor == Color{1.0f, 0.0f, 0.5f, 1.0f}; }},
        {"bodyPaintType", R"("bodyPaintType":"RAINBOW")", [](const CarData& r) { return r.bodyPaintType.empty(); }},
        {"currentFrontRims", R"("currentFrontRims":"../../etc")",
         [](const CarData& r) { return r.currentFrontRims == "JSF"; }},
        {"boughtRearRims", R"("boughtRearRims":"BBS_LMR,<b>,VOLK_TE37")",
         [](const CarData& r) { return r.boughtRearRims == "BBS_LMR,VOLK_TE37"; }},
        {"engineStage", R"("engineStage":-1)", [](const CarData& r) { return r.engineStage == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        store->SetString("allUserCarsNames", "E30");
        // The damaged field stands between two good ones, so losing either neighbour would show.
        // The first piece is made a std::string because two plain literals or pointers cannot be
        // joined with a plus sign.
        store->SetString("carData-E30", std::string(R"({"carId":"E30","isBought":true,"rpUsed":40,)") + c.stored +
                                            R"(,"weightStage":2})");
        garage->InitializeAllUserCars(defaults);
        const CarData* record = garage->carDatabase().Find("E30");
        ASSERT_NE(record, nullptr);
        // A failure here only says that a condition was false; the trace above names the case.
        EXPECT_TRUE(c.holds(*record));
        EXPECT_EQ(record->rpUsed, 40) << "the other fields are kept";
        EXPECT_EQ(record->weightStage, 2);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.name)) << "the log names the field";
    }
}

TEST_F(Garage, BoughtCarsWithoutARecordOrUnknownToThisVersionAreKept) {
    store->SetString("allUserCarsNames", "E30,DeLorean");
    garage->InitializeAllUserCars(defaults);
    // The list names E30 but the store has no record for it. The car gets the default record,
    // marked as bought, and the log has a warning instead of an error.
    EXPECT_TRUE(garage->carDatabase().Find("E30")->isBought);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"carData-E30\""));
    EXPECT_EQ(garage->boughtCarNamesList(), (std::vector<std::string>{"E30", "DeLorean"}));
    // An id missing from the defaults stays in the bought list without getting a record, so code
    // that walks the list has to expect null from Find.
    EXPECT_EQ(garage->carDatabase().Find("DeLorean"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"allUserCarsNames\" names the unknown car \"DeLorean\""));
    // Buying another car keeps the unknown id in the stored list.
    garage->BuyCarById("RX7");
    // The list is written back whole on a purchase. Had loading dropped the unknown id, this write
    // would have erased it from the save for good.
    EXPECT_EQ(store->GetString("allUserCarsNames"), "E30,DeLorean,RX7");
}

}  // namespace
}  // namespace sr
