/*
 * Moves the marker along world Y from the car, so a tilted car doesn't swing it sideways.
 */
#include "race/WaypointIndicatorHolder.h"

namespace sr {

void WaypointIndicatorHolder::LateUpdate() {
    if (playerCar == nullptr) return;
    targetPosition = playerCar->position() + Vector3(0.0f, heightShift, 0.0f);
    transform().SetPosition(targetPosition);
}

}  // namespace sr
