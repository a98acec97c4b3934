#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "car/CarCatalogue.h"
#include "car/CarCatalogueLoader.h"
#include "car/CarDataJson.h"
#include "car/PlayerCarList.h"
#include "platform/core/Log.h"
#include "platform/resources/ResourceLoader.h"
#include "platform/store/PrefStore.h"
#include "platform/store/TempFolder.h"
#include "progression/PlayerCreditsData.h"
#include "support/KilledChild.h"

namespace sr {
namespace {

// A scripted session of purchases and races, played through the garage, the
// wallet and the store as the game plays them, each change one write group.
// Killed at random moments 200 times, the save must open, pass its integrity
// check, hold every change the session reported done, and never half a change.

constexpr int kKills = 200;
constexpr int kStartCash = 1000000;
constexpr int kCarPrice = 5000;
constexpr int kWinReward = 700;
constexpr int kLossReward = 200;
constexpr const char* kOpsKey = "sessionOps";
constexpr const char* kRacesKey = "race_launch";
constexpr const char* kStarterCar = "ND5";

/// What the save holds after some number of the script's changes.
struct SessionState {
    int cash = kStartCash;
    std::vector<std::string> bought{kStarterCar};
    std::map<std::string, std::pair<int, int>> battles;  ///< car: battles, wins
    int races = 0;
    int ops = 0;
    bool operator==(const SessionState&) const = default;
};

/// Change number `op` of the script: every fourth buys the next car the
/// garage lacks, the others race the newest car, winning two in three.
struct Change {
    bool purchase = false;
    std::string car;
    bool win = false;
};

Change ChangeAt(int op, const SessionState& before, const CarDatabase& cars) {
    Change change;
    if (op % 4 == 3) {
        for (const CarData& record : cars) {
            if (std::find(before.bought.begin(), before.bought.end(), record.carId) == before.bought.end()) {
                change.purchase = true;
                change.car = record.carId;
                return change;
            }
        }
    }
    change.car = before.bought.back();
    change.win = op % 3 != 0;
    return change;
}

SessionState Apply(SessionState state, const Change& change) {
    if (change.purchase) {
        state.cash -= kCarPrice;
        state.bought.push_back(change.car);
    } else {
        auto& [battles, wins] = state.battles[change.car];
        ++battles;
        wins += change.win ? 1 : 0;
        state.cash += change.win ? kWinReward : kLossReward;
        ++state.races;
    }
    ++state.ops;
    return state;
}

/// The session's state as the store holds it.
SessionState ReadState(PrefStore& store, const CarDatabase& cars) {
    SessionState state;
    state.cash = store.GetInt(PlayerCreditsData::StoreKey, -1);
    state.bought.clear();
    const std::string list = store.GetString(PlayerCarList::BoughtCarsKey);
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start) state.bought.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    for (const CarData& factory : cars) {
        const std::string key = PlayerCarList::CarDataKey(factory.carId);
        if (!store.HasKey(key)) continue;
        CarData record;
        FromJson(store.GetString(key), record, key);
        if (record.battlesCount > 0) state.battles[factory.carId] = {record.battlesCount, record.battleWinsCount};
    }
    state.races = store.GetInt(kRacesKey);
    state.ops = store.GetInt(kOpsKey);
    return state;
}

/// What the child reports once it is loaded, before its first change.
constexpr int kReadyMarker = -1;

/// The child: picks the session up where the save stands and plays on,
/// reporting the number of each change it was told is stored.
[[noreturn]] void PlaySession(const std::filesystem::path& file, const test::ReportPipe<int>& report) {
    Log::SetConsoleEnabled(false);
    ResourceLoader resources(ResourceLoader::DefaultRoot(nullptr));
    CarCatalogue catalogue;
    std::string error;
    if (!CarCatalogueLoader::Load(resources, catalogue, error)) _exit(2);
    PrefStore store(file);
    PlayerCarList garage(store, catalogue.carList);
    garage.InitializeAllUserCars(catalogue.defaultCars);
    PlayerCreditsData credits(store);
    credits.Load();
    SessionState state = ReadState(store, catalogue.defaultCars);
    // Loading takes most of a slow (sanitised, loaded) machine's time: the kill's
    // clock starts once the session is about to change the save.
    report.Send(kReadyMarker);
    for (int op = state.ops;; ++op) {
        const Change change = ChangeAt(op, state, catalogue.defaultCars);
        PrefStore::WriteGroup group(store);
        if (change.purchase) {
            credits.Spend(kCarPrice);
            garage.BuyCarById(change.car);
            garage.SetCurrentCarID(change.car);
        } else {
            if (garage.CurrentCarID() != change.car) garage.SetCurrentCarID(change.car);
            garage.AddRaceResult(change.win);
            credits.Add(change.win ? kWinReward : kLossReward);
            store.SetInt(kRacesKey, store.GetInt(kRacesKey) + 1);
        }
        store.SetInt(kOpsKey, op + 1);
        if (!group.Commit()) _exit(3);
        state = Apply(state, change);
        report.Send(op + 1);
    }
}

TEST(SaveUnderKills, EveryReportedChangeSurvivesAndNoChangeIsHalfStored) {
    Log::SetConsoleEnabled(false);
    test::TempFolder folder;
    const std::filesystem::path file = PrefStore::FileIn(folder.Path());
    ResourceLoader resources(ResourceLoader::DefaultRoot(nullptr));
    CarCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(CarCatalogueLoader::Load(resources, catalogue, error)) << error;
    {
        // The save the session starts from: a player with cash and the starter car.
        PrefStore store(file);
        PlayerCarList garage(store, catalogue.carList);
        garage.InitializeAllUserCars(catalogue.defaultCars);
        PrefStore::WriteGroup group(store);
        store.SetInt(PlayerCreditsData::StoreKey, kStartCash);
        garage.BuyCarById(kStarterCar);
        garage.SetCurrentCarID(kStarterCar);
    }
    // Every state the script passes through, in order.
    std::vector<SessionState> script{ReadState(*std::make_unique<PrefStore>(file), catalogue.defaultCars)};

    std::mt19937 random(15);
    std::uniform_int_distribution<int> delayUs(0, 60000);
    int reportedTotal = 0;
    int committedUnreported = 0;
    int killedBeforeAnyReport = 0;
    for (int round = 0; round < kKills; ++round) {
        // The kill's clock starts at the child's first report, when it is loaded.
        const auto child = test::RunAndKill<int>(
            {1, delayUs(random)}, [&](const test::ReportPipe<int>& pipe) { PlaySession(file, pipe); });
        ASSERT_FALSE(child.reports.empty());
        ASSERT_EQ(child.reports.front(), kReadyMarker) << "the session did not load";
        ASSERT_TRUE(child.forked && WIFSIGNALED(child.status))
            << "the session stopped by itself with status " << WEXITSTATUS(child.status);
        const int reports = static_cast<int>(child.reports.size()) - 1;
        const int lastReported = reports > 0 ? child.reports.back() : -1;
        reportedTotal += reports;
        if (reports == 0) ++killedBeforeAnyReport;

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") << "kill " << round;
        sqlite3_finalize(check);
        sqlite3_close(db);

        PrefStore store(file);
        EXPECT_TRUE(store.MovedAsidePath().empty()) << "kill " << round << ": the save was found damaged";
        const SessionState stored = ReadState(store, catalogue.defaultCars);
        while (static_cast<int>(script.size()) <= stored.ops + 1)
            script.push_back(Apply(script.back(), ChangeAt(script.back().ops, script.back(), catalogue.defaultCars)));
        ASSERT_GE(stored.ops, 0);
        EXPECT_TRUE(stored == script[static_cast<std::size_t>(stored.ops)])
            << "kill " << round << ": the save after change " << stored.ops << " is not what that change makes";
        if (lastReported >= 0) {
            EXPECT_GE(stored.ops, lastReported) << "kill " << round << ": a change reported done was lost";
            committedUnreported += stored.ops - lastReported;
        }
        EXPECT_EQ(store.GetString(PlayerCarList::CurrentCarKey), stored.bought.back()) << "kill " << round;
    }
    const int finalOps = ReadState(*std::make_unique<PrefStore>(file), catalogue.defaultCars).ops;
    std::cout << "[ figures  ] " << kKills << " kills; " << finalOps << " changes stored; " << reportedTotal
              << " reported done, all found; " << committedUnreported
              << " stored but killed before their report; " << killedBeforeAnyReport
              << " kills before the first report of their run\n";
    EXPECT_GT(finalOps, kKills) << "the kills should fall among the changes, not only before them";
}

}  // namespace
}  // namespace sr
