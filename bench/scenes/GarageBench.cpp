#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/OffscreenGarage.h"
#include "garage/Cars.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "scenes/GameScenes.h"

namespace sr {
namespace {

std::unique_ptr<OffscreenGarage> OpenGarage(benchmark::State& state,
                                            const std::optional<std::filesystem::path>& save = std::nullopt) {
    OffscreenGarage::Options options;
    options.draw = false;  // headless: the scene, its UI and the car's physics, no GL
    options.saveDir = save;
    std::string error;
    auto garage = OffscreenGarage::Create(options, error);
    if (!garage) state.SkipWithError(error.c_str());
    return garage;
}

/// From nothing to the garage's first frame: a new game's store, the authored
/// data, the start-up chain and save initialization, the garage built and one frame of it run.
void BM_EnterGarageFromBoot(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    for (auto _ : state) {
        auto garage = OpenGarage(state);
        if (!garage) break;
        garage->engine().RunFrames(1);
        benchmark::DoNotOptimize(garage->scene().objectCount());
    }
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_EnterGarageFromBoot)->Unit(benchmark::kMillisecond);

/// The same for a save that exists already (the boot loads it instead of writing a new game).
void BM_EnterGarageFromBootOfASave(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const std::filesystem::path save = std::filesystem::temp_directory_path() / "sr-bench-garage-save";
    std::filesystem::remove_all(save);
    if (!OpenGarage(state, save)) return;  // a new game, stored once
    for (auto _ : state) {
        auto garage = OpenGarage(state, save);
        if (!garage) break;
        garage->engine().RunFrames(1);
        benchmark::DoNotOptimize(garage->scene().objectCount());
    }
    std::filesystem::remove_all(save);
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_EnterGarageFromBootOfASave)->Unit(benchmark::kMillisecond);

/// "Garage_scene" loaded again (as on coming back from a race) up to its first
/// frame with the car placed: the load lands at the end of one frame, the car
/// stands after the next physics step.
void BM_GarageSceneLoadToFirstFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    auto garage = OpenGarage(state);
    if (!garage) return;
    Engine& engine = garage->engine();
    int loads = 0;
    const auto counting = engine.scenes().activeSceneChanged.Subscribe(
        [&loads](const std::string&, const std::string&) { ++loads; });
    for (auto _ : state) {
        engine.scenes().LoadScene(GameScenes::GarageSceneName);
        engine.RunFrames(3);
        const Cars* shop = engine.scenes().activeScene().FindObjectOfType<Cars>();
        if (shop == nullptr || shop->CarController == nullptr) {
            state.SkipWithError("the garage did not place its car");
            break;
        }
    }
    engine.scenes().activeSceneChanged.Unsubscribe(counting);
    state.counters["loadsPerIteration"] =
        benchmark::Counter(static_cast<double>(loads) / static_cast<double>(state.iterations()));
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_GarageSceneLoadToFirstFrame)->Unit(benchmark::kMillisecond);

/// One steady garage frame headless (the car settled on its springs, the view turning by itself).
void BM_GarageFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    auto garage = OpenGarage(state);
    if (!garage) return;
    garage->RunFor(5.0f);
    for (auto _ : state) garage->engine().RunFrames(1);
    Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
