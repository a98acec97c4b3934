#pragma once

#include "platform/core/Component.h"

namespace sr {

class TrafficSpawner;

/// Marks a traffic car object and passes its collisions to the spawner, which
/// decides whether the hit knocks the car out of the traffic.
class TrafficCar : public Component {
public:
    TrafficCar(TrafficSpawner& spawner, int index) : spawner_(spawner), index_(index) {}

    int index() const { return index_; }
    TrafficSpawner& spawner() const { return spawner_; }

    void OnCollisionEnter(const Collision& collision) override;

private:
    TrafficSpawner& spawner_;
    int index_;
};

}  // namespace sr
