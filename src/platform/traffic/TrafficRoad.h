#pragma once

#include "platform/core/Component.h"
#include "platform/traffic/BuiltRoad.h"

namespace sr {

/// Holds a race scene's built road for as long as the scene lives: the traffic
/// spawner and the navigation points point into it (`roadPath()` is the
/// traffic package's road, `sceneData()` its lanes).
class TrafficRoad : public Component {
public:
    explicit TrafficRoad(BuiltRoad road) : road_(std::move(road)) {}

    const BuiltRoad& road() const { return road_; }
    const TrafficRoadPath& roadPath() const { return road_.roadPath; }
    const TrafficSceneData& sceneData() const { return road_.sceneData; }

    /// Adds the road's static collision meshes to the scene (see `RoadColliders`).
    GameObject& CreateColliders();

private:
    BuiltRoad road_;
};

}  // namespace sr
