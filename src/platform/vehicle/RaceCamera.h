#pragma once

#include "platform/core/Component.h"

namespace sr {

struct Collision;

/// The vehicle package's race camera as the cars and the race sessions see
/// it: which car it follows and a shake on that car's collisions. The camera
/// itself (modes, follow, field of view by speed) lives with the cameras.
class RaceCamera : public Component {
public:
    /// The car object the camera follows, or null.
    virtual GameObject* followedCar() const = 0;
    /// Starts following a car object (null: stops following).
    virtual void SetFollowedCar(GameObject* car) = 0;
    /// A collision of the followed car that passed the crash threshold.
    virtual void OnFollowedCarCollision(const Collision& collision) = 0;
};

}  // namespace sr
