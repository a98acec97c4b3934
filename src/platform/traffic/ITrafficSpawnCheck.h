#pragma once

#include "platform/core/MathTypes.h"

namespace sr {

/// Asks the scene whether a traffic car may appear at a pose: the traffic
/// spawner answers it with a physics overlap test, so no car appears inside the
/// player, the bot, a knocked traffic car or anything else on the road.
class ITrafficSpawnCheck {
public:
    virtual ~ITrafficSpawnCheck() = default;
    /// `position` is on the road surface under the car's centre.
    virtual bool IsPlaceFree(const Vector3& position, const Quaternion& rotation) = 0;
};

}  // namespace sr
