/*
 * Puts a race scene's road and what depends on it into game objects, then hands back raw pointers
 * to their components. The road component comes first because the barriers, the navigation points
 * and the traffic read the road, scene data or path it exposes. Navigation points are then loaded
 * or derived, the obstacle boxes are linked to the traffic, and the spawner gets its settings from
 * the inputs and the track's time of day.
 */
#include "scenes/RaceRoadSetup.h"

#include "ai/ObstacleBoxSnapshot.h"
#include "ai/RoadBarrierTracer.h"
#include "ai/SceneNavigationPointsController.h"
#include "platform/core/Scene.h"
#include "platform/traffic/BuiltRoad.h"
#include "platform/traffic/TrafficRoad.h"
#include "platform/traffic/TrafficSpawner.h"
#include "race/Spawner.h"

namespace sr {

RaceRoadSetup RaceRoadSetup::Build(Scene& scene, const BuiltRoad& road, const Inputs& inputs) {
    RaceRoadSetup out;
    // The road: collision meshes, navigation points for self-driving cars and the battle's gap, traffic.
    out.road = &scene.CreateGameObject("Road").AddComponent<TrafficRoad>(TrafficRoad::Shared{road});
    out.road->CreateColliders();
    out.barriers = &out.road->gameObject().AddComponent<RoadBarrierTracer>();
    out.barriers->Build(out.road->road());
    out.navigation = &scene.CreateGameObject("SceneNavigationPoints").AddComponent<SceneNavigationPointsController>();
    // Both pointers have to be set before the branch below: AuthorFromTraffic takes no arguments,
    // so what it works from must already sit in the component.
    out.navigation->trafficSceneData = &out.road->sceneData();
    out.navigation->trafficRoadPath = &out.road->roadPath();
    if (road.navigation.authored()) {
        out.navigation->LoadAuthored(road.navigation);
    } else {
        out.navigation->AuthorFromTraffic();
    }
    // Before the cars, so the boxes are fresh when their path controllers plan.
    out.obstacleBoxes = &scene.CreateGameObject("ObstacleBoxes").AddComponent<ObstacleBoxSnapshot>();
    out.traffic = &scene.CreateGameObject("Traffic").AddComponent<TrafficSpawner>();
    // The link waits until here because the boxes are created before the traffic component exists.
    out.obstacleBoxes->traffic = out.traffic;
    out.traffic->sceneData = &out.road->sceneData();
    out.traffic->roadPath = &out.road->roadPath();
    out.traffic->densitySource = inputs.trafficDensity;
    out.traffic->freeRide = inputs.freeRide;

    GameObject& spawn = scene.CreateGameObject("PlayerSpawnPoint");
    spawn.transform().SetPositionAndRotation(out.road->road().playerSpawn.position,
                                             out.road->road().playerSpawn.rotation);
    out.playerSpawn = &spawn.transform();

    out.spawner = &scene.CreateGameObject("Spawner").AddComponent<Spawner>();
    out.spawner->enableCarLights = road.definition.night;
    out.spawner->playerCarList = inputs.playerCarList;
    out.spawner->carResources = inputs.carResources;
    out.spawner->pathControllerAiSettings = inputs.pathControllerAiSettings;
    out.spawner->botHandlingModeSettings = inputs.botHandlingModeSettings;
    return out;
}

}  // namespace sr
