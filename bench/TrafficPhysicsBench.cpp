// One engine frame (one physics step) of a race scene's road and traffic on the
// real physics world: the road meshes alone, then with 20 and 40 traffic cars
// moved by the traffic spawner, so the traffic's share shows as a ratio in one run.

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/RoadBuilder.h"
#include "platform/traffic/TrackLoader.h"
#include "platform/traffic/TrafficRoad.h"
#include "platform/traffic/TrafficSpawner.h"

namespace {

/// Moves a kinematic stand-in for the player along a lane at 40 m/s.
class Cruise : public sr::Component {
public:
    explicit Cruise(const sr::TrafficRoad& road) : road_(road) {}
    void FixedUpdate() override {
        distance_ += 40.0f * engine().time().fixedDeltaTime();
        GetComponent<sr::Rigidbody>()->MovePosition(road_.roadPath().PointAt(distance_, road_.sceneData().lane(1).lateralOffset()));
    }

private:
    const sr::TrafficRoad& road_;
    float distance_ = 150.0f;
};

void BM_RoadAndTrafficFrame(benchmark::State& state) {
    sr::Engine engine;
    sr::PhysicsWorld physics(engine);
    sr::Scene& scene = engine.scenes().activeScene();
    auto track = sr::TrackLoader::LoadFile(sr::TrackLoader::DefaultTracksFolder() / "midday_highway.json");
    auto& road = scene.CreateGameObject("Track").AddComponent<sr::TrafficRoad>(sr::RoadBuilder::Build(*track));
    road.CreateColliders();
    sr::GameObject& player = scene.CreateGameObject("Player");
    player.SetLayer(sr::PhysicsLayers::kCars);
    player.transform().SetPosition(road.road().playerSpawn.position);
    player.AddComponent<sr::BoxCollider>().SetSize({1.9f, 1.4f, 4.6f});
    player.AddComponent<sr::Rigidbody>().SetIsKinematic(true);
    player.AddComponent<Cruise>(road);
    engine.RunFrames(1);
    if (state.range(0) > 0) {
        auto& traffic = scene.CreateGameObject("Traffic").AddComponent<sr::TrafficSpawner>();
        traffic.sceneData = &road.sceneData();
        traffic.roadPath = &road.roadPath();
        traffic.defaultCarCount = static_cast<int>(state.range(0));
        traffic.StartTraffic(player.transform(), player.transform(), 250);
    }
    engine.RunFrames(50);  // settle: shapes built, every car placed
    for (auto _ : state) engine.RunFrames(1);
    state.counters["bodies"] = physics.lastStepStats().bodies;
}
BENCHMARK(BM_RoadAndTrafficFrame)->Arg(0)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_RoadCollidersJoinTheWorld(benchmark::State& state) {
    auto track = sr::TrackLoader::LoadFile(sr::TrackLoader::DefaultTracksFolder() / "midday_highway.json");
    const sr::BuiltRoad built = sr::RoadBuilder::Build(*track);
    for (auto _ : state) {
        sr::Engine engine;
        sr::PhysicsWorld physics(engine);
        auto& road = engine.scenes().activeScene().CreateGameObject("Track").AddComponent<sr::TrafficRoad>(built);
        road.CreateColliders();
        engine.RunFrames(1);  // the meshes' search trees are built here
    }
}
BENCHMARK(BM_RoadCollidersJoinTheWorld)->Unit(benchmark::kMillisecond);

}  // namespace
