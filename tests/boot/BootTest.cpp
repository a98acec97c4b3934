/*
 * Starts the game in-process against temporary data folders and checks what the boot leaves in the
 * store, the loaded assets, the log and the services. A typical test seeds the folder's PrefStore,
 * builds a Launch on that folder, changes hooks or settings on its assets, calls Boot, and then
 * reads the results from the assets and the captured log. The order matters: seeds must be in the
 * folder before the Launch is built, and hooks must be set before Boot runs. A second Launch on
 * the same folder plays the part of a restart, so whatever it sees has gone through the store.
 * VehicleSettings and the log's console switch are process-wide, and the fixture puts them back
 * after each test.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <optional>

#include "analytics/AnalyticsController.h"
#include "app/BootCommand.h"
#include "boot/PreLoader.h"
#include "car/CarDataJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/store/TempFolder.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/GameAssets.h"
#include "scenes/GameScenes.h"
#include "scenes/HighwayBattleAssets.h"
#include "support/KilledChild.h"

namespace sr {
namespace {

using namespace std::chrono_literals;

/// One launch of the game against a data folder: an engine, the game's assets
/// and the boot run up to the garage.
class Launch {
public:
    // A constructor cannot use gtest's ASSERT macros, so a failed Create is recorded as a
    // non-fatal failure and the null check guards the line after it. Boot and StoredCar
    // dereference `assets`, so a test that expects trouble here asserts on the pointer first.
    explicit Launch(const std::filesystem::path& dataDir, const char* locale = "en_US.UTF-8") {
        GameAssetsOptions options;
        options.dataDir = dataDir;
        std::string error;
        assets = GameAssets::Create(engine, options, error);
        EXPECT_NE(assets, nullptr) << error;
        // The locale is passed in rather than taken from the host, because the boot derives the
        // stored units from it.
        if (assets) assets->device = LocalDeviceInfo("desktop", locale);
    }

    /// Runs the boot; `adjust` may change the boot's references before it starts.
    bool Boot(const std::function<void(PreLoader&)>& adjust = {}) {
        GameScenes::RegisterAll(engine.scenes(), *assets);
        engine.scenes().LoadScene(GameScenes::StartupSceneName);
        engine.RunFrames(1);  // the scene is built at the end of the frame; it starts in the next
        PreLoader* preLoader = engine.scenes().activeScene().FindObjectOfType<PreLoader>();
        EXPECT_NE(preLoader, nullptr);
        // This is the window for swapping references: the PreLoader exists since the frame above,
        // but its start only comes with the next frame. Changing them later would race with the
        // boot's own use of them.
        if (preLoader != nullptr && adjust) adjust(*preLoader);
        // The dependency check answers from a worker thread: wait in real time.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // One frame is run per pass and the active scene is checked right after it, so the
        // function returns on the first frame that ends in the garage. The deadline uses the
        // steady clock, which clock adjustments do not move, and turns a stuck boot into a false
        // return instead of an endless loop.
        while (std::chrono::steady_clock::now() < deadline) {
            engine.RunFrames(1);
            if (engine.scenes().activeScene().name() == GameScenes::GarageSceneName) return true;
            // With nothing queued for the main thread the boot may be waiting on the worker, so
            // the time slice is given up; with work pending the next frame runs at once.
            if (engine.mainThread().pending() == 0) std::this_thread::yield();
        }
        return false;
    }

    // Reads the record from the store's JSON, not from the car list in memory, so checks on it
    // show what was really persisted. A missing or malformed record fails the test without
    // stopping it, and the caller gets whatever the parse left in `record`.
    CarData StoredCar(const std::string& id) {
        CarData record;
        EXPECT_TRUE(FromJson(assets->store.GetString("carData-" + id), record, "test"));
        return record;
    }

    // Members are destroyed in reverse order, so the assets, which were created against this
    // engine, go before it. Keep the engine declared first.
    Engine engine;
    std::unique_ptr<GameAssets> assets;
};

class Boot : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    // gtest runs this even after a failed ASSERT has cut a test short, so neither the silenced
    // console nor changed vehicle settings leak into the next test.
    void TearDown() override {
        Log::SetConsoleEnabled(true);
        VehicleSettings::ResetInstance();  // the boot writes the run's global vehicle settings
    }

    /// Writes keys into the data folder's store before a launch.
    void Prepare(const std::function<void(PrefStore&)>& write) {
        // The store lives only for this call and is gone before the test builds the Launch that
        // opens the same file.
        PrefStore store(PrefStore::FileIn(folder.Path()));
        write(store);
    }

    // gtest builds a fresh fixture for each test, so a test starts with its own folder, while
    // several launches inside one test share it.
    test::TempFolder folder;
    LogCapture log;
};

TEST_F(Boot, FirstLaunchCreatesANewSaveWithTheStarterCar) {
    Launch launch(folder.Path());
    // The hooks append their names in call order. Both the create and the load hook are replaced,
    // so the exact comparison further down also proves that the load hook was not called on a
    // first launch.
    std::vector<std::string> hooks;
    launch.assets->bootSaveHooks.testDriveCreateNewSave = [&] { hooks.push_back("testDrive.CreateNewSave"); };
    launch.assets->bootSaveHooks.testDriveLoad = [&] { hooks.push_back("testDrive.Load"); };
    launch.assets->bootSaveHooks.initializeTrackStates = [&] { hooks.push_back("tracks"); };
    launch.assets->bootSaveHooks.initializeCupStates = [&] { hooks.push_back("cups"); };
    launch.assets->bootSaveHooks.loadTrackInventory = [&] { hooks.push_back("inventory"); };
    ASSERT_TRUE(launch.Boot());

    GameAssets& a = *launch.assets;
    EXPECT_EQ(a.bootOutcome.mode, InitializationMode::CreateNewSave);
    EXPECT_EQ(a.store.GetInt("saveFileVersion"), 2);
    EXPECT_EQ(a.store.GetInt("playerCash"), 25000);
    EXPECT_EQ(a.store.GetInt("playerDiamonds"), 10);
    EXPECT_EQ(a.store.GetString("allUserCarsNames"), "ND5");
    EXPECT_EQ(a.store.GetString("CurrentCarID"), "ND5");
    // The starter car is checked three ways: the stages and points given to it by number, the
    // brakes against the default catalogue entry, and finally the stored record as a whole against
    // the one in memory.
    const CarData nd5 = launch.StoredCar("ND5");
    EXPECT_TRUE(nd5.isBought);
    EXPECT_EQ(nd5.engineStage, 2);
    EXPECT_EQ(nd5.suspensionStage, 1);
    EXPECT_EQ(nd5.weightStage, 1);
    EXPECT_EQ(nd5.gearboxStage, 1);
    EXPECT_EQ(nd5.boostStage, 1);
    EXPECT_EQ(nd5.tuningPoints, 100);
    EXPECT_EQ(nd5.brakesStage, a.cars.defaultCars.Find("ND5")->brakesStage);
    EXPECT_EQ(*a.playerCarList.carDatabase().Find("ND5"), nd5);
    EXPECT_EQ(hooks, (std::vector<std::string>{"testDrive.CreateNewSave", "tracks", "cups", "inventory"}));

    // The services came up in order, and analytics carries the A/B group.
    const auto entries = log.Entries();
    // Gives the index of the first entry with exactly this message, or the number of entries when
    // there is none. With 12 entries and no "ContinueSystemsActivation" it returns 12, which would
    // still satisfy the first comparison below; the second one, against the size, is what proves
    // that the line was logged.
    const auto position = [&](std::string_view line) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const LogEntry& e) { return e.message == line; }) -
               entries.begin();
    };
    EXPECT_LT(position("CheckATT"), position("ContinueSystemsActivation"));
    EXPECT_LT(position("ContinueSystemsActivation"), static_cast<long>(entries.size()));
    EXPECT_TRUE(a.appServices.IsAnalyticsCollectionEnabled());
    EXPECT_TRUE(a.attributionService.IsStarted());
    // A headless run shows no dialog: without an answer nothing counts as agreed.
    EXPECT_FALSE(a.adMediationService.HasUserConsent());
    EXPECT_EQ(a.analyticsService.CustomDimension01(), "A");
    // The opponents' catalogue is ready: four presets per car.
    EXPECT_EQ(a.cars.carList.AllCarStages().size(), 4 * a.cars.carList.AllCarsSpecs().size());
    // The analytics controller lives on with no boot handler left on it.
    auto* analytics = launch.engine.scenes().persistentScene().FindObjectOfType<AnalyticsController>();
    ASSERT_NE(analytics, nullptr);
    // The controller sits in the persistent scene and outlasts the start-up scene, so a handler
    // still subscribed here could call into an object whose scene has been left.
    EXPECT_EQ(analytics->AnalyticsInitialized.count(), 0u);
}

TEST_F(Boot, FirstLaunchStoresAnEmptyTrackInventoryAndLinksEveryTrackRing) {
    {
        // The inner scope ends the first launch before the second opens the same folder, as a real
        // restart would.
        Launch first(folder.Path());
        ASSERT_TRUE(first.Boot());
        GameAssets& a = *first.assets;
        EXPECT_EQ(a.store.GetString("TrackInventory"), R"({"array":[]})");
        // The stored array is empty, yet this track counts as bought: it is owned without being
        // listed, while other tracks need an entry.
        EXPECT_TRUE(a.tracksInventory.IsTrackBought("Midday Highway"));
        EXPECT_FALSE(a.tracksInventory.IsTrackBought("Canyon Ring"));
        // Every track has its milestone ring, linked to a fresh state that is not stored yet.
        ASSERT_EQ(a.trackMilestoneList.MilestoneList.size(), a.trackDatabase.TracksList.size());
        for (const auto& ring : a.trackMilestoneList.MilestoneList) EXPECT_NE(ring->currentState, nullptr);
        EXPECT_FALSE(a.store.HasKey("allUserTrackStates"));
        // No save call follows, so the second launch only finds the track if adding it also writes
        // it to the store.
        a.tracksInventory.AddNewTrack("Canyon Ring");
    }
    Launch second(folder.Path());
    ASSERT_TRUE(second.Boot());
    EXPECT_TRUE(second.assets->tracksInventory.IsTrackBought("Canyon Ring"));
}

TEST_F(Boot, SecondLaunchLoadsTheSaveUnchanged) {
    {
        Launch first(folder.Path());
        ASSERT_TRUE(first.Boot());
        // From the starting 25000 cash and 10 diamonds these leave 25000 - 4000 = 21000 and 10 + 5
        // = 15. The exact 21000 after the restart also shows that BuyCarById takes no cash by
        // itself.
        first.assets->playerCredits.Spend(4000);
        first.assets->playerDiamonds.Add(5);
        first.assets->playerCarList.BuyCarById("E30");
        first.assets->playerCarList.SetCurrentCarID("E30");
    }
    Launch second(folder.Path());
    std::vector<std::string> hooks;
    second.assets->bootSaveHooks.testDriveCreateNewSave = [&] { hooks.push_back("testDrive.CreateNewSave"); };
    second.assets->bootSaveHooks.testDriveLoad = [&] { hooks.push_back("testDrive.Load"); };
    ASSERT_TRUE(second.Boot());
    GameAssets& a = *second.assets;
    EXPECT_EQ(a.bootOutcome.mode, InitializationMode::LoadSave);
    EXPECT_EQ(a.playerCredits.GetCurrentAmount(), 21000);
    EXPECT_EQ(a.playerDiamonds.GetCurrentAmount(), 15);
    EXPECT_EQ(a.playerCarList.boughtCarNamesList(), (std::vector<std::string>{"ND5", "E30"}));
    EXPECT_EQ(a.playerCarList.CurrentCarID(), "E30");
    EXPECT_EQ(a.playerCarList.carDatabase().Find("ND5")->engineStage, 2);
    EXPECT_EQ(a.playerCarList.carDatabase().Find("ND5")->tuningPoints, 100);
    // Loading runs the load hook alone; a create call in the list would mean that the save had
    // been treated as new.
    EXPECT_EQ(hooks, std::vector<std::string>{"testDrive.Load"});
}

TEST_F(Boot, VersionOneSaveIsUpgradedAndMigratedOnce) {
    Prepare([](PrefStore& store) {
        store.SetInt("saveFileVersion", 1);
        store.SetInt("playerCash", 5000);
        store.SetInt("playerDiamonds", 3);
        store.SetString("allUserCarsNames", "ND5,E30");
        store.SetString("CurrentCarID", "E30");
        CarData nd5;
        nd5.carId = "ND5";
        nd5.isBought = true;
        nd5.tuningPoints = 3;
        // Together with the 3 points above, 250 experience exercises both parts of the migration:
        // the points are tripled, and each full 100 experience becomes one more point.
        nd5.tuningExperience = 250;
        store.SetString("carData-ND5", ToJson(nd5));
        CarData e30 = nd5;
        e30.carId = "E30";
        // The second car sits just below the threshold: 0 · 3 + 99 / 100 gives 0 points in integer
        // division, and all 99 experience stays as the remainder.
        e30.tuningPoints = 0;
        e30.tuningExperience = 99;
        store.SetString("carData-E30", ToJson(e30));
    });
    {
        Launch launch(folder.Path());
        ASSERT_TRUE(launch.Boot());
        EXPECT_EQ(launch.assets->bootOutcome.mode, InitializationMode::UpdateSave);
        EXPECT_EQ(launch.assets->store.GetInt("saveFileVersion"), 2);
        EXPECT_EQ(launch.assets->playerCredits.GetCurrentAmount(), 5000);
        EXPECT_EQ(launch.assets->playerDiamonds.GetCurrentAmount(), 3);
        EXPECT_EQ(launch.StoredCar("ND5").tuningPoints, 11);  // 3 · 3 + 250 / 100
        // The remainder of the conversion is kept: 250 experience pays for 2 points and leaves 50.
        EXPECT_EQ(launch.StoredCar("ND5").tuningExperience, 50);
        EXPECT_EQ(launch.StoredCar("E30").tuningPoints, 0);
        EXPECT_EQ(launch.StoredCar("E30").tuningExperience, 99);
        EXPECT_EQ(launch.assets->store.GetString("CurrentCarID"), "E30");
    }
    Launch next(folder.Path());
    ASSERT_TRUE(next.Boot());
    EXPECT_EQ(next.assets->bootOutcome.mode, InitializationMode::LoadSave);
    // The first launch stored version 2, so this one loads without migrating. A second migration
    // would have shown up as 11 · 3 + 50 / 100 = 33 points.
    EXPECT_EQ(next.StoredCar("ND5").tuningPoints, 11);
    EXPECT_EQ(next.StoredCar("ND5").tuningExperience, 50);
}

TEST_F(Boot, ACarListedTwiceIsMigratedOnce) {
    Prepare([](PrefStore& store) {
        store.SetInt("saveFileVersion", 1);
        // Migration must work per distinct car, not per list entry: one pass turns 3 points into
        // 9, a second pass over the same record would make it 27.
        store.SetString("allUserCarsNames", "ND5,ND5");
        CarData nd5;
        nd5.carId = "ND5";
        nd5.isBought = true;
        nd5.tuningPoints = 3;
        store.SetString("carData-ND5", ToJson(nd5));
    });
    Launch launch(folder.Path());
    ASSERT_TRUE(launch.Boot());
    EXPECT_EQ(launch.StoredCar("ND5").tuningPoints, 9);
}

TEST_F(Boot, ASaveFromANewerBuildIsLoadedNotReplaced) {
    Prepare([](PrefStore& store) {
        // One above the version this build writes. Such a save is played as it stands, with a
        // warning, and its number is not lowered to 2; the unusual cash amount tells it apart from
        // a new game's 25000.
        store.SetInt("saveFileVersion", 3);
        store.SetInt("playerCash", 777);
        store.SetString("allUserCarsNames", "ND5");
        store.SetString("CurrentCarID", "ND5");
    });
    Launch launch(folder.Path());
    ASSERT_TRUE(launch.Boot());
    EXPECT_EQ(launch.assets->bootOutcome.mode, InitializationMode::LoadSave);
    EXPECT_EQ(launch.assets->playerCredits.GetCurrentAmount(), 777);
    EXPECT_EQ(launch.assets->store.GetInt("saveFileVersion"), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "newer than this build"));
}

/// A player's save of the current layout: cash, gems, two cars, one of them worked on.
void WritePlayersSave(PrefStore& store) {
    // No version is written here, so the caller decides it: a raw value, a plain 1, or no row at
    // all. ND5 is listed without a record of its own; only the E30 has one.
    store.SetInt("playerCash", 48000);
    store.SetInt("playerDiamonds", 7);
    store.SetString("allUserCarsNames", "ND5,E30");
    store.SetString("CurrentCarID", "E30");
    CarData e30;
    e30.carId = "E30";
    e30.isBought = true;
    // These numbers reveal a migration: from version 1 they become 11 points and 50 experience, so
    // a car still at 3 points was not migrated.
    e30.tuningPoints = 3;
    e30.tuningExperience = 250;
    e30.engineStage = 3;
    store.SetString("carData-E30", ToJson(e30));
}

/// Sets "saveFileVersion" to a raw SQL value, as any tool or damage could leave it.
void SetRawVersion(const std::filesystem::path& dataDir, const char* sqlValue) {
    // Goes around PrefStore, whose integer setter could not store text, NULL or a number beyond
    // int. The prefs table must already exist, so callers open a PrefStore on the folder first.
    sqlite3* db = nullptr;
    sqlite3_open(PrefStore::FileIn(dataDir).c_str(), &db);
    // The argument fills two columns and is pasted in as SQL: "NULL, 'two'" becomes
    // VALUES('saveFileVersion', NULL, 'two'), a row with text and no integer.
    const std::string sql = std::string("INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES('saveFileVersion', ") +
                            sqlValue + ")";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// One bad version key beside a player's data is repaired from what is there:
// everything is kept and nothing is migrated on a guess.
TEST_F(Boot, ABadVersionBesideAPlayersSaveIsRepairedAndTheSaveKept) {
    struct Case {
        const char* name;
        const char* sqlValue;  ///< int_value, text_value of the version row; null: no row
    };
    const Case cases[] = {
        {"missing", nullptr},           {"zero", "0, NULL"},          {"text", "NULL, 'two'"},
        {"null", "NULL, NULL"},         {"negative", "-1, NULL"},     {"very negative", "-2147483648, NULL"},
        {"beyond int", "99999999999, NULL"}, {"fraction text", "NULL, '2.5'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A boot writes the repaired version back, so each case needs a folder of its own; a
        // shared one would hand the next case a healthy save.
        test::TempFolder caseFolder;
        {
            PrefStore store(PrefStore::FileIn(caseFolder.Path()));
            WritePlayersSave(store);
        }
        if (c.sqlValue != nullptr) SetRawVersion(caseFolder.Path(), c.sqlValue);
        // The fixture's log spans the whole loop. Without clearing it, the repair message of an
        // earlier case would satisfy the check for a later one.
        log.Clear();
        Launch launch(caseFolder.Path());
        ASSERT_TRUE(launch.Boot());
        GameAssets& a = *launch.assets;
        EXPECT_EQ(a.bootOutcome.mode, InitializationMode::LoadSave);
        // The repair settles on the current version, not on 1. Taking the save for version 1 would
        // have migrated the E30 from 3 points to 11, which the check on its points rules out.
        EXPECT_EQ(a.store.GetInt("saveFileVersion"), 2);
        EXPECT_EQ(a.playerCredits.GetCurrentAmount(), 48000);
        EXPECT_EQ(a.playerDiamonds.GetCurrentAmount(), 7);
        EXPECT_EQ(a.playerCarList.boughtCarNamesList(), (std::vector<std::string>{"ND5", "E30"}));
        EXPECT_EQ(a.playerCarList.CurrentCarID(), "E30");
        EXPECT_EQ(launch.StoredCar("E30").tuningPoints, 3) << "no migration ran";
        EXPECT_EQ(launch.StoredCar("E30").engineStage, 3);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "repairing it as version 2"));
    }
}

TEST_F(Boot, ABadVersionInAStoreWithoutASaveStartsANewGame) {
    // These are bad versions that would be repaired beside a player's data. Here the store holds
    // only a volume setting, which does not count as a save, so a new game is created instead.
    for (const char* sqlValue : {"-1, NULL", "NULL, 'two'", "0, NULL"}) {
        SCOPED_TRACE(sqlValue);
        test::TempFolder caseFolder;
        { PrefStore store(PrefStore::FileIn(caseFolder.Path())); store.SetInt("Volume", 40); }
        SetRawVersion(caseFolder.Path(), sqlValue);
        Launch launch(caseFolder.Path());
        ASSERT_TRUE(launch.Boot());
        EXPECT_EQ(launch.assets->bootOutcome.mode, InitializationMode::CreateNewSave);
        EXPECT_EQ(launch.assets->playerCredits.GetCurrentAmount(), 25000);
        // Starting a new game adds its own keys and leaves unrelated settings in the store
        // untouched.
        EXPECT_EQ(launch.assets->store.GetInt("Volume"), 40);
    }
}

// A first launch or a migration killed before it finished leaves nothing of
// itself behind: the next launch does it again, whole, exactly once.
TEST_F(Boot, AFirstLaunchOrMigrationKilledHalfwayIsRedoneWholeNextTime) {
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> before;
        InitializationMode expectedMode;
        int expectedE30Points;  ///< -1: no E30 in this save
    };
    const Case cases[] = {
        {"first launch", [](PrefStore&) {}, InitializationMode::CreateNewSave, -1},
        {"migration from version 1",
         [](PrefStore& store) {
             WritePlayersSave(store);
             // The shared save carries no version, so it is set here to make the launch take the
             // migration path.
             store.SetInt("saveFileVersion", 1);
         },
         InitializationMode::UpdateSave, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder caseFolder;
        {
            PrefStore store(PrefStore::FileIn(caseFolder.Path()));
            c.before(store);
        }
        // The launch dies late in the save initialization, after most of its writes.
        const int status = test::RunInChild([&] {
            Log::SetConsoleEnabled(false);
            // The launch runs in a child because SIGKILL cannot be caught: no destructor or commit
            // code runs after it, and the test's own process must survive to inspect the folder.
            Launch doomed(caseFolder.Path());
            // On a first launch the cup hook comes after the test drive and track hooks, with only
            // the inventory hook behind it, so the kill lands when most of the save work has been
            // issued.
            doomed.assets->bootSaveHooks.initializeCupStates = [] { raise(SIGKILL); };
            doomed.Boot();
        });
        // Without this check the test could pass for the wrong reason: a child that never reached
        // the hook would end normally and leave a finished save.
        ASSERT_TRUE(test::DiedOfSigkill(status));

        Launch launch(caseFolder.Path());
        ASSERT_TRUE(launch.Boot());
        GameAssets& a = *launch.assets;
        // The mode proves that the killed launch left nothing behind. Had its version 2 reached
        // the store, this launch would have reported LoadSave.
        EXPECT_EQ(a.bootOutcome.mode, c.expectedMode);
        EXPECT_EQ(a.store.GetInt("saveFileVersion"), 2);
        EXPECT_FALSE(a.playerCarList.boughtCarNamesList().empty());
        if (c.expectedE30Points >= 0) {
            // The E30 goes from 3 points and 250 experience to 11 and 50. If the killed run's
            // result had been kept and migrated again, 33 points would stand here.
            EXPECT_EQ(launch.StoredCar("E30").tuningPoints, c.expectedE30Points) << "migrated exactly once";
            EXPECT_EQ(launch.StoredCar("E30").tuningExperience, 50);
        } else {
            EXPECT_EQ(a.playerCredits.GetCurrentAmount(), 25000);
            EXPECT_EQ(launch.StoredCar("ND5").engineStage, 2);
        }
    }
}

// Saves broken before first launches were written as one group (a version but
// no cash, or no car) are completed, not loaded as if they were fine.
TEST_F(Boot, ASaveLeftIncompleteByAnOldInterruptedFirstLaunchIsCompleted) {
    Prepare([](PrefStore& store) {
        // The current version is present, so the save is not taken for a missing one, but cash,
        // diamonds, car list and current car are all absent. The boot fills them with the values
        // of a new game.
        store.SetInt("saveFileVersion", 2);
        store.SetInt("testDriveGranted", 0);
    });
    Launch launch(folder.Path());
    ASSERT_TRUE(launch.Boot());
    GameAssets& a = *launch.assets;
    EXPECT_EQ(a.playerCredits.GetCurrentAmount(), 25000);
    EXPECT_EQ(a.playerDiamonds.GetCurrentAmount(), 10);
    EXPECT_EQ(a.playerCarList.boughtCarNamesList(), std::vector<std::string>{"ND5"});
    EXPECT_EQ(a.playerCarList.CurrentCarID(), "ND5");
    EXPECT_EQ(launch.StoredCar("ND5").engineStage, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no car this build can use"));
}

TEST_F(Boot, AnUnusableCurrentCarFallsBackToABoughtCar) {
    Prepare([](PrefStore& store) {
        store.SetInt("saveFileVersion", 2);
        // The current car names something outside the bought list, so the boot has to choose from
        // the list, and ND5 is what it takes.
        store.SetString("allUserCarsNames", "ND5,RX7");
        store.SetString("CurrentCarID", "DeLorean");
    });
    Launch launch(folder.Path());
    ASSERT_TRUE(launch.Boot());
    EXPECT_EQ(launch.assets->playerCarList.CurrentCarID(), "ND5");
    // The replacement is written back as well, so the next launch does not meet the same unusable
    // name.
    EXPECT_EQ(launch.assets->store.GetString("CurrentCarID"), "ND5");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"CurrentCarID\" names \"DeLorean\""));
}

TEST_F(Boot, StoredSensitivitiesAreClampedForUseButNotRewritten) {
    Prepare([](PrefStore& store) {
        store.SetInt("SteerSens", 10);  // below MinSteerSens 50
        store.SetInt("GyroSens", 900);  // above MaxGyroSens 415
        store.SetInt("controls", 2);
        store.SetInt("gearbox", 1);
        store.SetInt("Volume", 40);
        store.SetInt("Graphics", 2);
    });
    Launch launch(folder.Path());
    ASSERT_TRUE(launch.Boot());
    const StoredPlayerSettings& s = launch.assets->appliedSettings;
    // The stored integers are hundredths, clamped before the division: 10 is raised to 50 and
    // gives 0.5, 900 is cut to 415 and gives 4.15. The volume of 40 becomes 0.4 in the same way.
    // The store keeps the original 10 and 900.
    EXPECT_FLOAT_EQ(s.steeringSensitivity, 0.5f);
    EXPECT_FLOAT_EQ(s.gyroSensitivity, 4.15f);
    EXPECT_EQ(launch.assets->store.GetInt("SteerSens"), 10);
    EXPECT_EQ(launch.assets->store.GetInt("GyroSens"), 900);
    // The stored controls value 2 selects the on-screen wheel and not the accelerometer, and
    // gearbox 1 turns the automatic gear off.
    EXPECT_FALSE(s.steerByAccelerometer);
    EXPECT_TRUE(s.steerByOnScreenWheel);
    EXPECT_FALSE(s.automaticGear);
    EXPECT_FLOAT_EQ(s.masterVolume, 0.4f);
    EXPECT_EQ(launch.assets->qualitySettings.level(), 2);
    // The vehicle package drives with them.
    const VehicleSettings& vehicle = VehicleSettings::Instance();
    // The same values must also reach the process-wide instance, because clamping only the
    // settings kept on the assets would leave the vehicles on other numbers.
    EXPECT_FLOAT_EQ(vehicle.steeringSensitivity, 0.5f);
    EXPECT_FLOAT_EQ(vehicle.gyroSensitivity, 4.15f);
    EXPECT_FALSE(vehicle.useAccelerometerForSteering);
    EXPECT_TRUE(vehicle.useSteeringWheelForSteering);
    EXPECT_FALSE(vehicle.useAutomaticGear);
}

TEST_F(Boot, UnitsFollowTheDeviceLanguage) {
    struct Case {
        const char* locale;
        int units;
    };
    // Units 0 means miles and 1 kilometres. The bare "C" locale names no language or region and
    // ends up with 1, like the German one.
    for (const Case& c : {Case{"en_GB.UTF-8", 0}, Case{"de_DE.UTF-8", 1}, Case{"C", 1}}) {
        test::TempFolder data;
        Launch launch(data.Path(), c.locale);
        ASSERT_TRUE(launch.Boot()) << c.locale;
        // The default of -1 keeps a key that was never written apart from a stored 0.
        EXPECT_EQ(launch.assets->store.GetInt("units", -1), c.units) << c.locale;
        EXPECT_EQ(launch.assets->appliedSettings.useMph, c.units == 0) << c.locale;
    }
}

/// The privacy question at the boot: who asks, what is stored and what the services get.
struct ConsentCase {
    const char* name;
    // When false, nothing is asked and the services still run with consent granted.
    bool consentRequired;
    bool dialogShown;             ///< the run can draw the dialog
    std::optional<int> stored;    ///< "ConsentGiven" before the launch
    // In the cases where no question is expected this is the opposite of `expectGiven`, so a
    // dialog that was wrongly consulted would also turn the final consent state the wrong way.
    bool dialogAnswer;            ///< what the player picks when asked
    bool expectAsked;
    bool expectGiven;
};

// Takes the folder, log and clean-up from Boot, which is already a gtest Test, and adds only the
// parameter.
class BootConsent : public Boot, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(BootConsent, TheAnswerIsStoredAndReachesTheServices) {
    const ConsentCase& c = GetParam();
    // An unset `stored` leaves the key out altogether, which is not the same as 0: a missing key
    // means never answered, a 0 means declined.
    if (c.stored) Prepare([&](PrefStore& store) { store.SetInt("ConsentGiven", *c.stored); });
    Launch launch(folder.Path());
    launch.assets->serviceSettings.consentRequired = c.consentRequired;
    int asked = 0;
    // The dialog stands in for the window's, set once the start-up scene is built.
    ASSERT_TRUE(launch.Boot([&](PreLoader&) {
        // Returning early installs no dialog, which is the situation of a run that cannot draw
        // one.
        if (!c.dialogShown) return;
        launch.assets->consentService.SetDialog([&](std::function<void(bool)> answer) {
            ++asked;
            answer(c.dialogAnswer);
        });
    }));
    EXPECT_EQ(asked, c.expectAsked ? 1 : 0);
    EXPECT_TRUE(log.HasExact(LogLevel::Info, std::string("Consent ready, should collect consent: ") +
                                                 (c.expectAsked ? "true" : "false")));
    for (const char* service :
         {"app services", "ad mediation", "attribution", "analytics", "ad network A", "ad network B"}) {
        const std::string line = std::string("Consent for ") + service + ": " + (c.expectGiven ? "granted" : "denied");
        // The per-service lines are tied to asking, not to the outcome. With a stored 1 the
        // services end up with consent but no line is logged, so the expected presence is
        // `expectAsked`.
        EXPECT_EQ(log.HasExact(LogLevel::Info, line), c.expectAsked) << line;
    }
    if (c.expectAsked) {
        EXPECT_EQ(launch.assets->store.GetInt("ConsentGiven", -1), c.dialogAnswer ? 1 : 0);
    } else if (!c.stored) {
        // A run that could not ask, or did not need to, stores no answer. Writing a 0 here would
        // look like a refusal to later launches and suppress the question.
        EXPECT_FALSE(launch.assets->store.HasKey("ConsentGiven"));
    }
    GameAssets& a = *launch.assets;
    EXPECT_EQ(a.adMediationService.HasUserConsent(), c.expectGiven);
    EXPECT_EQ(a.analyticsService.HasConsent(), c.expectGiven);
    // Without consent no analytics or attribution file is ever made.
    EXPECT_EQ(std::filesystem::exists(folder.Path() / "analytics.jsonl"), c.expectGiven);
    EXPECT_EQ(std::filesystem::exists(folder.Path() / "attribution.jsonl"), c.expectGiven);
}

// The last argument turns each case's name into part of the test's name, so the names must be
// unique and made of letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Answers, BootConsent,
    ::testing::Values(ConsentCase{"FirstLaunchAgreed", true, true, std::nullopt, true, true, true},
                      ConsentCase{"FirstLaunchDeclined", true, true, std::nullopt, false, true, false},
                      ConsentCase{"AnsweredBeforeIsNotAskedAgain", true, true, 1, false, false, true},
                      ConsentCase{"DeclinedBeforeStaysDeclined", true, true, 0, true, false, false},
                      ConsentCase{"NoDialogAndNoAnswerRunsDeclined", true, false, std::nullopt, true, false, false},
                      ConsentCase{"NotRequiredAsksNothing", false, true, std::nullopt, false, false, true}),
    [](const ::testing::TestParamInfo<ConsentCase>& info) { return std::string(info.param.name); });

/// Services that fail: the boot logs and goes on.
class FailingAppServices : public IAppServices {
public:
    explicit FailingAppServices(MainThreadQueue& queue) : queue_(queue) {}
    void CheckAndFixDependenciesAsync(CheckDone done) override {
        // The answer is queued rather than given inside the call, so the boot receives it in a
        // later turn of the main thread, as from a real asynchronous check. `done` is captured by
        // value because the parameter is gone by then.
        queue_.Post([done] { done(DependencyStatus::UnavailableMissing); });
    }
    void SetAnalyticsCollectionEnabled(bool enabled) override { enabled_ = enabled; }
    bool IsAnalyticsCollectionEnabled() const override { return enabled_; }

private:
    // Borrowed from the engine, which has to outlive this service.
    MainThreadQueue& queue_;
    bool enabled_ = false;
};

class FailingConsent : public IConsentService {
public:
    explicit FailingConsent(MainThreadQueue& queue) : queue_(queue) {}
    void Initialize(Ready, Failed onError) override {
        // Only the error callback is ever invoked; the ready callback is left unnamed and dropped,
        // so a boot that waited for it alone would run into Launch's deadline.
        queue_.Post([onError] { onError("no connection"); });
    }
    // Being called at all is the failure here: after an initialization error the boot must not go
    // on to show a dialog.
    void ShowFirstLayer(Dismissed) override { ADD_FAILURE() << "no dialog after a failed start"; }
    bool ConsentGiven() const override { return false; }

private:
    MainThreadQueue& queue_;
};

TEST_F(Boot, FailingServicesAreLoggedAndTheBootGoesOn) {
    Launch launch(folder.Path());
    // Both fakes are handed to the PreLoader as raw pointers, so they are declared in the test's
    // own scope, where they live until the boot is over.
    FailingAppServices appServices(launch.engine.mainThread());
    FailingConsent consent(launch.engine.mainThread());
    ASSERT_TRUE(launch.Boot([&](PreLoader& preLoader) {
        preLoader.references().appServices = &appServices;
        preLoader.references().consentService = &consent;
    }));
    EXPECT_TRUE(
        log.HasExact(LogLevel::Error, "Could not resolve all app services dependencies: UnavailableMissing"));
    // The flag starts false and only a call from the boot could set it, so this shows that
    // collection is not switched on after a failed dependency check.
    EXPECT_FALSE(appServices.IsAnalyticsCollectionEnabled());
    EXPECT_TRUE(log.HasExact(LogLevel::Error, "Consent initialization failed: no connection"));
    // This line belongs to the step after consent, so its presence shows that the sequence
    // continued past the error.
    EXPECT_TRUE(log.HasExact(LogLevel::Info, "CheckATT"));
    EXPECT_EQ(launch.assets->bootOutcome.mode, InitializationMode::CreateNewSave);
}

TEST_F(Boot, AMalformedAssetStopsTheStartWithFileAndField) {
    test::TempFolder assetsCopy;
    // The shipped assets are copied so that one file can be damaged without touching the folder
    // other tests read.
    std::filesystem::copy(ResourceLoader::DefaultRoot(nullptr), assetsCopy.Path(),
                          std::filesystem::copy_options::recursive);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before Create reads it.
    std::ofstream(assetsCopy.Path() / "cars/shop.json") << R"({"carNames":["ND5"],"carPrices":"free"})";
    Engine engine;
    GameAssetsOptions options;
    options.dataDir = folder.Path();
    options.assetsRoot = assetsCopy.Path();
    std::string error;
    // Create is called directly because Launch would record the null result as a test failure.
    EXPECT_EQ(GameAssets::Create(engine, options, error), nullptr);
    EXPECT_EQ(error, "cars/shop.json: carPrices: expected an array, found string \"free\"");
}

// Files the game opens by name are opened only when they are regular files: a
// FIFO or a device in their place is an error, never a boot that hangs.
TEST_F(Boot, AFifoWhereAFileBelongsIsAnErrorNotAHang) {
    // Opening a FIFO normally blocks until the other end is opened, and nobody does that here, so
    // a plain open of one of these names would never return. The first is read at the start, the
    // other two are written to.
    for (const char* name : {"settings.json", "analytics.jsonl", "attribution.jsonl"})
        ASSERT_EQ(mkfifo((folder.Path() / name).c_str(), 0600), 0) << name;
    Prepare([](PrefStore& store) { store.SetInt("ConsentGiven", 1); });  // the events are to be written
    Launch launch(folder.Path());
    ASSERT_NE(launch.assets, nullptr);
    ASSERT_TRUE(launch.Boot());
    // Sends an event explicitly so that the attribution file is certain to be needed.
    launch.assets->attributionService.SendEvent("af_level_achieved", {{"level", "2"}});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "settings.json is not a regular file"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "analytics.jsonl\" cannot be written (not a regular file)"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "attribution.jsonl\" cannot be written (not a regular file)"));
    EXPECT_EQ(launch.assets->bootOutcome.mode, InitializationMode::CreateNewSave);
}

// The data folder's settings file is held to the shipped file's rules: one bad
// field refuses the whole file, and the shipped settings stay.
TEST_F(Boot, TheDataFoldersSettingsFileIsCheckedAsStrictlyAsTheShippedOne) {
    struct Case {
        const char* name;
        const char* text;
        const char* logged;
    };
    // Each case breaks one rule: format, length, a misspelled key, and type. The last column is
    // the field name that the logged error has to mention.
    const Case cases[] = {
        {"bad unit id", R"({"interstitialUnitId":"not-hex-at-all!"})", "interstitialUnitId"},
        {"short key", R"({"adMediationSdkKey":"abc"})", "adMediationSdkKey"},
        {"unknown key", R"({"interstitalUnitId":"0a1b2c3d4e5f6a7b"})", "interstitalUnitId"},
        {"wrong type", R"({"consentRequired":"yes"})", "consentRequired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dataDir;
        std::ofstream(dataDir.Path() / "settings.json") << c.text;
        log.Clear();
        Launch launch(dataDir.Path());
        ASSERT_NE(launch.assets, nullptr);
        // The shipped values must still be there, including in fields the bad file did not
        // mention. No boot is needed, since the settings are read while the assets are created.
        EXPECT_EQ(launch.assets->serviceSettings.interstitialUnitId, "0a1b2c3d4e5f6a7b");
        EXPECT_EQ(launch.assets->serviceSettings.adMediationSdkKey.size(), 86u);
        EXPECT_TRUE(launch.assets->serviceSettings.consentRequired);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "refused"));
    }
    // The counterpart to the refusals: a valid file does take effect, so the cases above were
    // rejected for their content and not because the file is ignored.
    test::TempFolder goodDir;
    std::ofstream(goodDir.Path() / "settings.json") << R"({"rewardedUnitId":"00112233445566ff"})";
    Launch launch(goodDir.Path());
    ASSERT_NE(launch.assets, nullptr);
    EXPECT_EQ(launch.assets->serviceSettings.rewardedUnitId, "00112233445566ff");
}

// A handling file that does not load stops the start like every other asset,
// instead of the cars driving on built-in handling; and an assets folder of
// one's own brings its own tracks.
TEST_F(Boot, AssetsOfAnOverrideFolderAreAllUsedOrRefused) {
    test::TempFolder assetsCopy;
    std::filesystem::copy(ResourceLoader::DefaultRoot(nullptr), assetsCopy.Path(),
                          std::filesystem::copy_options::recursive);
    std::vector<std::filesystem::path> trackFiles;
    for (const auto& entry : std::filesystem::directory_iterator(assetsCopy.Path() / "tracks"))
        if (entry.path().extension() == ".json") trackFiles.push_back(entry.path());
    // One track is removed next and the remaining set must still load, so at least two are needed.
    // Directory order is unspecified, and it does not matter which one goes.
    ASSERT_GE(trackFiles.size(), 2u);
    std::filesystem::remove(trackFiles.front());
    {
        Engine engine;
        GameAssetsOptions options;
        options.dataDir = folder.Path();
        options.assetsRoot = assetsCopy.Path();
        std::string error;
        auto assets = GameAssets::Create(engine, options, error);
        ASSERT_NE(assets, nullptr) << error;
        // One fewer than the copy started with. Tracks taken from the shipped folder would give
        // the full count.
        EXPECT_EQ(assets->highwayBattles->tracks.size(), trackFiles.size() - 1) << "the override's tracks";
    }
    const struct {
        const char* name;
        const char* text;
        const char* error;
    } broken[] = {
        {"not JSON", "{\"ABS\": tru", "handling/bot_handling.json: "},
        {"unknown key", R"({"ABSS":true})", "handling/bot_handling.json: ABSS"},
        {"wrong type", R"({"SteerAngle":"wide"})", "handling/bot_handling.json: SteerAngle"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        // Each round truncates and replaces the same file, so a case never inherits text from the
        // one before. The tracks already loaded from this folder above, which leaves the handling
        // file as the cause of the failure.
        std::ofstream(assetsCopy.Path() / "handling/bot_handling.json", std::ios::trunc) << b.text;
        Engine engine;
        GameAssetsOptions options;
        options.dataDir = folder.Path();
        options.assetsRoot = assetsCopy.Path();
        std::string error;
        EXPECT_EQ(GameAssets::Create(engine, options, error), nullptr);
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix: the error must begin with the file and, where one is given, the key, while the
        // wording after it stays free.
        EXPECT_EQ(error.rfind(b.error, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace sr
