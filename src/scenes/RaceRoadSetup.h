#pragma once

namespace sr {

class ObstacleBoxSnapshot;
class RoadBarrierTracer;
class Scene;
class SceneNavigationPointsController;
class Spawner;
class TrafficRoad;
class TrafficSpawner;
class Transform;
struct BuiltRoad;
struct PathControllerAiSettings;
struct HandlingModeSettings;
class CarObjectResources;
class PlayerCarList;
class ITrafficDensitySource;

/// What every race scene of a track stands on: the road with its colliders and
/// barriers, the navigation points of self-driving cars, the obstacle boxes,
/// the traffic, the player's spawn point and the spawner.
struct RaceRoadSetup {
    TrafficRoad* road = nullptr;
    RoadBarrierTracer* barriers = nullptr;
    SceneNavigationPointsController* navigation = nullptr;
    ObstacleBoxSnapshot* obstacleBoxes = nullptr;
    TrafficSpawner* traffic = nullptr;
    Transform* playerSpawn = nullptr;
    Spawner* spawner = nullptr;

    /// What the spawner and the traffic are given.
    struct Inputs {
        PlayerCarList* playerCarList = nullptr;
        const CarObjectResources* carResources = nullptr;
        const PathControllerAiSettings* pathControllerAiSettings = nullptr;
        HandlingModeSettings* botHandlingModeSettings = nullptr;
        const ITrafficDensitySource* trafficDensity = nullptr;
        bool freeRide = false;  ///< free-drive traffic rather than a battle's
    };

    /// Builds them into `scene` (whose engine has its physics world). The scene shares
    /// `road` (a track's road in the game's assets): it must outlive the scene.
    static RaceRoadSetup Build(Scene& scene, const BuiltRoad& road, const Inputs& inputs);
};

}  // namespace sr
