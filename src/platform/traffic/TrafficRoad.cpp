/*
 * Hands the held road and this component's scene to `RoadColliders`.
 */
#include "platform/traffic/TrafficRoad.h"

#include "platform/traffic/RoadColliders.h"

namespace sr {

GameObject& TrafficRoad::CreateColliders() { return RoadColliders::Create(scene(), road_); }

}  // namespace sr
