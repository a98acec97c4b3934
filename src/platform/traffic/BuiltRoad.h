#pragma once

#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/traffic/RoadMesh.h"
#include "platform/traffic/TrackDefinition.h"
#include "platform/traffic/TrafficRoadPath.h"
#include "platform/traffic/TrafficSceneData.h"

namespace sr {

/// Everything a race scene needs from a track's road, made by `RoadBuilder`:
/// the centre path (navigation), the lanes (traffic), collision meshes and the
/// start positions of the two cars.
struct BuiltRoad {
    /// A start position on the road surface at a lane's centre, facing along the lane.
    struct SpawnPoint {
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        int lane = 0;
        float pathDistance = 0.0f;  ///< m along the centre line
    };

    TrackDefinition definition;
    TrafficRoadPath roadPath;
    TrafficSceneData sceneData;
    RoadMesh surface;    ///< the lanes
    RoadMesh shoulders;  ///< the paved strips outside the lanes, both sides
    RoadMesh barriers;   ///< both barrier walls
    SpawnPoint playerSpawn;
    SpawnPoint botSpawn;

    /// The meshes above as collision geometry (see RoadColliders), made with the road
    /// and shared by every scene that races it, so their search trees are built once.
    struct CollisionPieces {
        std::vector<std::shared_ptr<const CollisionMesh>> surface;  ///< the lanes and shoulders
        std::shared_ptr<const CollisionMesh> barriers;
    };
    CollisionPieces collision;

    /// The road cut into blocks for self-driving cars (the navigation points a race scene's
    /// `SceneNavigationPointsController` holds), authored once for the road by whoever
    /// keeps it and copied into every scene that races it; empty when not authored yet.
    struct NavigationBlocks {
        std::vector<Vector3> pathPositions;
        std::vector<Vector3> blockStarts;
        std::vector<std::vector<Vector3>> blockWaypoints;  ///< per block
        int blockPointCount = 0;
        bool authored() const { return !blockStarts.empty(); }
    };
    NavigationBlocks navigation;
};

}  // namespace sr
