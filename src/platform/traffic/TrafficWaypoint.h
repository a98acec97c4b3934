#pragma once

#include "platform/core/MathTypes.h"

namespace sr {

/// One point of a traffic lane, on the road surface at the lane's centre.
struct TrafficWaypoint {
    Vector3 position{0.0f};
    Vector3 forward{0.0f, 0.0f, 1.0f};  ///< unit, along the lane in the driving direction
    float pathDistance = 0.0f;          ///< m along the road's centre line at this point
    int laneIndex = 0;                  ///< 0 is the leftmost lane
    float speedKmh = 0.0f;              ///< traffic speed of the lane
};

}  // namespace sr
