// Preference store and JSON record costs. The store writes to a real file on
// disk (the system temp folder, or $SR_BENCH_DIR when set): a RAM-backed folder
// would make fsync free and the durable-write numbers meaningless.
//
// Each write benchmark also times every call on its own and reports the median
// and 99th percentile per call (p50_us, p99_us), since one slow fsync among
// many fast ones is what the player would feel.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/JsonRecord.h"
#include "platform/store/PrefStore.h"

namespace {

namespace fs = std::filesystem;

class BenchFolder {
public:
    BenchFolder() {
        const char* base = std::getenv("SR_BENCH_DIR");
        std::string pattern =
            ((base != nullptr && base[0] != '\0') ? fs::path(base) : fs::temp_directory_path()) /
            "sr-bench-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

/// Per-call timings: median and 99th percentile, in microseconds.
class CallTimes {
public:
    CallTimes() { samples_.reserve(1 << 16); }
    template <typename F>
    void Time(F&& call) {
        const auto start = std::chrono::steady_clock::now();
        call();
        const auto stop = std::chrono::steady_clock::now();
        if (samples_.size() < samples_.capacity()) {
            samples_.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
        }
    }
    void Report(benchmark::State& state) {
        if (samples_.empty()) return;
        std::sort(samples_.begin(), samples_.end());
        state.counters["p50_us"] = samples_[samples_.size() / 2];
        state.counters["p99_us"] = samples_[std::min(samples_.size() - 1, samples_.size() * 99 / 100)];
    }

private:
    std::vector<double> samples_;
};

void BM_PrefStoreSetIntDurable(benchmark::State& state) {
    sr::Log::SetConsoleEnabled(false);
    BenchFolder folder;
    sr::PrefStore store(sr::PrefStore::FileIn(folder.Path()));
    CallTimes times;
    int value = 0;
    for (auto _ : state) {
        times.Time([&] { store.SetInt("playerCash", ++value); });
    }
    times.Report(state);
}
BENCHMARK(BM_PrefStoreSetIntDurable)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_PrefStoreSetStringCarRecord(benchmark::State& state) {
    sr::Log::SetConsoleEnabled(false);
    BenchFolder folder;
    sr::PrefStore store(sr::PrefStore::FileIn(folder.Path()));
    // About the size of one saved car record. Every write must differ: SQLite
    // skips rewriting an identical value, which would time a write that syncs nothing.
    std::string text(900, 'c');
    int n = 0;
    CallTimes times;
    for (auto _ : state) {
        const std::string counter = std::to_string(++n);
        text.replace(0, counter.size(), counter);
        times.Time([&] { store.SetString("carData-ND5", text); });
    }
    times.Report(state);
}
BENCHMARK(BM_PrefStoreSetStringCarRecord)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_PrefStoreGetInt(benchmark::State& state) {
    sr::Log::SetConsoleEnabled(false);
    BenchFolder folder;
    sr::PrefStore store(sr::PrefStore::FileIn(folder.Path()));
    for (int i = 0; i < 200; ++i) store.SetInt("key-" + std::to_string(i), i);
    store.SetInt("playerCash", 25000);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("playerCash"));
}
BENCHMARK(BM_PrefStoreGetInt)->Unit(benchmark::kMicrosecond);

// Boot cost: opening runs the integrity check over the whole file.
void BM_PrefStoreOpenWith500Records(benchmark::State& state) {
    sr::Log::SetConsoleEnabled(false);
    BenchFolder folder;
    const fs::path file = sr::PrefStore::FileIn(folder.Path());
    {
        sr::PrefStore store(file);
        for (int i = 0; i < 500; ++i)
            store.SetString("carData-" + std::to_string(i), std::string(900, 'a' + i % 26));
    }
    for (auto _ : state) {
        sr::PrefStore store(file);
        benchmark::DoNotOptimize(store.IsPersistent());
    }
}
BENCHMARK(BM_PrefStoreOpenWith500Records)->Unit(benchmark::kMillisecond);

// The same upsert with synchronous=NORMAL, the cheaper setting the store does
// not use: the ratio to BM_PrefStoreSetIntDurable is the price of FULL.
void BM_RawSqliteSetIntSynchronousNormal(benchmark::State& state) {
    BenchFolder folder;
    sqlite3* db = nullptr;
    sqlite3_open((folder.Path() / "raw.db").c_str(), &db);
    sqlite3_exec(
        db,
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT "
        "NULL, int_value INTEGER, text_value TEXT)",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, int_value, text_value) VALUES('playerCash', ?1, NULL) "
                       "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value",
                       -1, &upsert, nullptr);
    CallTimes times;
    int value = 0;
    for (auto _ : state) {
        times.Time([&] {
            sqlite3_bind_int(upsert, 1, ++value);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        });
    }
    times.Report(state);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteSetIntSynchronousNormal)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

namespace srbench {

struct BenchColour {
    float r = 0, g = 0, b = 0, a = 1;
};
SR_JSON_RECORD(BenchColour, r, g, b, a)

// Shaped like a saved car record: strings, ints, bools, a float, three colours.
struct BenchCarRecord {
    std::string carId = "ND5";
    bool isBought = true;
    int tuningPoints = 100, tuningExperience = 50, rpUsed = 0, battlesCount = 12, battleWinsCount = 7;
    float freeDriveDistance = 1234.5f;
    int freeDriveTotalDamage = 0, suspensionStage = 1, brakesStage = 0, weightStage = 1, gearboxStage = 1,
        boostStage = 1, engineStage = 2, nosStage = 0;
    bool suspensionStageResearched = false, brakesStageResearched = true, weightStageResearched = false,
         gearboxStageResearched = false, boostStageResearched = false, engineStageResearched = true,
         nosStageResearched = false;
    int boostPressure = 100, frontCamber = -2, rearCamber = -1, frontOffset = 3, rearOffset = 4,
        frontHeight = -5, rearHeight = -5, brakeBias = 65, brakePressure = 100;
    std::string boughtFrontRims = "JSF,BBS_LMR", boughtRearRims = "JSF", currentFrontRims = "JSF",
                currentRearRims = "JSF";
    int frontRimSize = 1, rearRimSize = 1;
    std::string bodyPaintType = "METALLIC", frontRimsPaintType = "CHROME", rearRimsPaintType = "CHROME";
    BenchColour bodyColor{0.9f, 0.1f, 0.2f, 1.0f}, frontRimsColor{1, 1, 1, 1}, rearRimsColor{1, 1, 1, 1};
};
SR_JSON_RECORD(BenchCarRecord, carId, isBought, tuningPoints, tuningExperience, rpUsed, battlesCount,
               battleWinsCount, freeDriveDistance, freeDriveTotalDamage, suspensionStage, brakesStage,
               weightStage, gearboxStage, boostStage, engineStage, nosStage, suspensionStageResearched,
               brakesStageResearched, weightStageResearched, gearboxStageResearched, boostStageResearched,
               engineStageResearched, nosStageResearched, boostPressure, frontCamber, rearCamber, frontOffset,
               rearOffset, frontHeight, rearHeight, brakeBias, brakePressure, boughtFrontRims, boughtRearRims,
               currentFrontRims, currentRearRims, frontRimSize, rearRimSize, bodyPaintType,
               frontRimsPaintType, rearRimsPaintType, bodyColor, frontRimsColor, rearRimsColor)

void BM_JsonRecordWriteCarRecord(benchmark::State& state) {
    const BenchCarRecord record;
    for (auto _ : state) benchmark::DoNotOptimize(sr::ToJson(record));
}
BENCHMARK(BM_JsonRecordWriteCarRecord)->Unit(benchmark::kMicrosecond);

void BM_JsonRecordReadCarRecord(benchmark::State& state) {
    const std::string text = sr::ToJson(BenchCarRecord{});
    for (auto _ : state) {
        BenchCarRecord record;
        benchmark::DoNotOptimize(sr::FromJson(text, record, "carData"));
    }
}
BENCHMARK(BM_JsonRecordReadCarRecord)->Unit(benchmark::kMicrosecond);

}  // namespace srbench
