/*
 * Times a boot from a save in which the whole default catalogue is owned. An untimed pass first
 * boots on an emptied temporary folder and fills its save; each timed round then boots a new
 * engine and new assets from that same folder, which is deleted after the loop.
 */
#include "app/BootCommand.h"
#include "car/CarDataJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"
#include "scenes/GameAssets.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace sr {
namespace {

/// A data folder whose save holds every car of the catalogue, bought and tuned.
std::filesystem::path PrepareFullGarage() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sr-bench-boot-full-garage";
    // Files left by an interrupted run would otherwise be loaded as the starting save.
    std::filesystem::remove_all(dir);
    Engine engine;
    GameAssetsOptions options;
    options.dataDir = dir;
    std::string error;
    auto assets = GameAssets::Create(engine, options, error);
    // The empty path signals failure; the caller tests for it before timing starts.
    if (!assets || !RunBootChain(engine, *assets, std::chrono::seconds(10))) return {};
    for (const CarData& record : assets->cars.defaultCars) {
        if (!assets->playerCarList.IsCarBought(record.carId)) assets->playerCarList.BuyCarById(record.carId);
        // This is a copy, so the edits reach the player's list only through PushNewCarState. Cars
        // that were already owned get the same tuning.
        CarData tuned = *assets->playerCarList.carDatabase().Find(record.carId);
        tuned.engineStage = 3;
        tuned.tuningPoints = 40;
        assets->playerCarList.PushNewCarState(tuned);
    }
    return dir;
}

/// Start-up to the "Garage_scene" load request: opening the store, loading the
/// authored data, the service chain and the save initialization (LoadSave).
void BM_BootToGarageWithEveryCarBought(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const std::filesystem::path dir = PrepareFullGarage();
    if (dir.empty()) {
        state.SkipWithError("could not prepare the save");
        return;
    }
    std::size_t cars = 0;
    for (auto _ : state) {
        // Engine and assets are locals of the round, so their destruction is timed too.
        Engine engine;
        GameAssetsOptions options;
        options.dataDir = dir;
        std::string error;
        auto assets = GameAssets::Create(engine, options, error);
        if (!assets || !RunBootChain(engine, *assets, std::chrono::seconds(10))) {
            state.SkipWithError("boot failed");
            // Leaving the loop, not the function, lets the clean-up below still run.
            break;
        }
        cars = assets->playerCarList.boughtCarNamesList().size();
        benchmark::DoNotOptimize(assets->bootOutcome.mode);
    }
    state.counters["carsBought"] = static_cast<double>(cars);
    std::filesystem::remove_all(dir);
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_BootToGarageWithEveryCarBought)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sr
