#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/traffic/BuiltRoad.h"

namespace sr {

/// Holds a race scene's built road for as long as the scene lives: the traffic
/// spawner and the navigation points point into it (`roadPath()` is the
/// traffic package's road, `sceneData()` its lanes).
class TrafficRoad : public Component {
public:
    /// A road kept by someone else for longer than the scene lives (a track's road
    /// in the game's assets, which every scene racing it shares): it is not copied.
    struct Shared {
        const BuiltRoad& road;
    };

    /// Keeps its own copy of `road`.
    explicit TrafficRoad(BuiltRoad road) : owned_(std::make_unique<BuiltRoad>(std::move(road))), road_(*owned_) {}
    explicit TrafficRoad(Shared shared) : road_(shared.road) {}

    const BuiltRoad& road() const { return road_; }
    const TrafficRoadPath& roadPath() const { return road_.roadPath; }
    const TrafficSceneData& sceneData() const { return road_.sceneData; }

    /// Adds the road's static collision meshes to the scene (see `RoadColliders`).
    GameObject& CreateColliders();

private:
    std::unique_ptr<const BuiltRoad> owned_;  ///< null when the road is shared
    const BuiltRoad& road_;
};

}  // namespace sr
