#include "car/CarCatalogueLoader.h"
#include "platform/resources/ResourceLoader.h"

#include <benchmark/benchmark.h>

namespace sr {
namespace {

const CarCatalogue& ShippedCatalogue() {
    static CarCatalogue catalogue = [] {
        CarCatalogue loaded;
        std::string error;
        CarCatalogueLoader::Load(ResourceLoader(ResourceLoader::DefaultRoot()), loaded, error);
        return loaded;
    }();
    return catalogue;
}

/// The opponents' catalogue: every car at every stage, four power scans each, sorted.
void BM_UpdateAllCarStages(benchmark::State& state) {
    CarList& list = const_cast<CarList&>(ShippedCatalogue().carList);
    for (auto _ : state) {
        list.UpdateAllCarStages();
        benchmark::DoNotOptimize(list.AllCarStages().data());
    }
    state.counters["presets"] = static_cast<double>(list.AllCarStages().size());
}
BENCHMARK(BM_UpdateAllCarStages)->Unit(benchmark::kMicrosecond);

/// Loading the five catalogue files from the assets folder.
void BM_LoadCarCatalogue(benchmark::State& state) {
    const ResourceLoader resources(ResourceLoader::DefaultRoot());
    for (auto _ : state) {
        CarCatalogue catalogue;
        std::string error;
        benchmark::DoNotOptimize(CarCatalogueLoader::Load(resources, catalogue, error));
    }
}
BENCHMARK(BM_LoadCarCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
