#include "platform/traffic/TrafficCar.h"

#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/TrafficSpawner.h"

namespace sr {

void TrafficCar::OnCollisionEnter(const Collision& collision) {
    // Only a driven (dynamic) body can knock a car out of its lane; kinematic
    // traffic never meets static road geometry or other kinematic traffic.
    if (collision.rigidbody == nullptr || collision.rigidbody->isKinematic()) return;
    spawner_.OnCarHit(index_, collision.impulse);
}

}  // namespace sr
