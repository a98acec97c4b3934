// Cost of the road work a race scene does: building a whole track (centre path,
// lanes, meshes), authoring its navigation blocks, one navigation block query
// (once per self-driving car per physics step), one traffic step, and building
// the road's collision trees as the first battle of a process does.

#include <benchmark/benchmark.h>

#include "ai/SceneNavigationPointsController.h"
#include "platform/core/Engine.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Random.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/traffic/RoadBuilder.h"
#include "platform/traffic/RoadColliders.h"
#include "platform/traffic/TrackLoader.h"
#include "platform/traffic/TrafficSimulation.h"

namespace {

const sr::TrackDefinition& Midday() {
    static const sr::TrackDefinition track =
        *sr::TrackLoader::LoadFile(sr::TrackLoader::DefaultTracksFolder() / "midday_highway.json");
    return track;
}

const sr::BuiltRoad& MiddayRoad() {
    static const sr::BuiltRoad road = sr::RoadBuilder::Build(Midday());
    return road;
}

void BM_BuildTrack(benchmark::State& state) {
    for (auto _ : state) {
        sr::BuiltRoad road = sr::RoadBuilder::Build(Midday());
        benchmark::DoNotOptimize(road.surface.vertices.data());
    }
}
BENCHMARK(BM_BuildTrack)->Unit(benchmark::kMillisecond);

// The shapes of the road's collision pieces built from nothing: the solid prisms
// and their tree for contacts, the sheets' search trees for queries, and the
// barrier sheet (cutting the pieces from the track's meshes is not timed). A process pays this once per track
// (the first battle on it); every battle after shares the shapes.
void BM_ColdRoadCollisionTrees(benchmark::State& state) {
    const sr::Vector3 unit(1.0f);
    int triangles = 0;
    sr::BuiltRoad::CollisionPieces pieces;
    for (auto _ : state) {
        state.PauseTiming();
        pieces = sr::RoadColliders::BuildPieces(MiddayRoad());  // the last round's shapes go here, untimed
        state.ResumeTiming();
        triangles = pieces.barriers->triangleCount();
        for (const auto& piece : pieces.surface) {
            benchmark::DoNotOptimize(piece->ContactShape(unit));
            benchmark::DoNotOptimize(piece->QueryShape(unit));
            triangles += piece->triangleCount();
        }
        benchmark::DoNotOptimize(pieces.barriers->ContactShape(unit));
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_ColdRoadCollisionTrees)->Unit(benchmark::kMillisecond);

void BM_AuthorNavigationBlocks(benchmark::State& state) {
    sr::Engine engine;
    auto& nav = engine.scenes().activeScene().CreateGameObject("nav").AddComponent<sr::SceneNavigationPointsController>();
    nav.trafficRoadPath = &MiddayRoad().roadPath;
    nav.trafficSceneData = &MiddayRoad().sceneData;
    for (auto _ : state) benchmark::DoNotOptimize(nav.AuthorFromTraffic());
}
BENCHMARK(BM_AuthorNavigationBlocks)->Unit(benchmark::kMillisecond);

void BM_FindCurrentPointBlockIndex(benchmark::State& state) {
    sr::Engine engine;
    auto& nav = engine.scenes().activeScene().CreateGameObject("nav").AddComponent<sr::SceneNavigationPointsController>();
    nav.trafficRoadPath = &MiddayRoad().roadPath;
    nav.trafficSceneData = &MiddayRoad().sceneData;
    nav.AuthorFromTraffic();
    // Positions all round the ring, as cars spread over it would ask.
    const auto& waypoints = MiddayRoad().sceneData.lane(1).waypoints();
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nav.FindCurrentPointBlockIndex(waypoints[k].position));
        k = (k + 131) % waypoints.size();
    }
    state.counters["blocks"] = nav.blockCount();
}
BENCHMARK(BM_FindCurrentPointBlockIndex);

void BM_TrafficStep(benchmark::State& state) {
    const sr::BuiltRoad& road = MiddayRoad();
    sr::TrafficSimulation sim(road.sceneData, road.roadPath);
    sr::Random random(1);
    float player = 100.0f;
    sim.Start(player, player, static_cast<int>(state.range(0)), random);
    for (auto _ : state) {
        player = road.roadPath.Wrap(player + 40.0f * 0.02f);
        sim.SetFocus(player);
        sim.ClearObstacles();
        sim.AddObstacle({player, 0.0f, 40.0f, 2.3f, 1.0f});
        sim.Step(0.02f, random);
    }
}
BENCHMARK(BM_TrafficStep)->Arg(20)->Arg(40);

}  // namespace
