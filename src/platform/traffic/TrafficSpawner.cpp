/*
 * Gives the cars of a TrafficSimulation bodies in the scene and feeds the scene back into it. Each
 * fixed step reports the focus and the dynamic bodies to the simulation, lets it move the cars,
 * then copies the results onto pooled game objects that share an index with the simulation's cars.
 * A car is kinematic while it follows its lane; a hard enough hit hands it to the physics until it
 * can be recycled far from the player. Nothing runs until StartTraffic has built the simulation,
 * and the simulation calls back into IsPlaceFree when it looks for a place.
 */
#include "platform/traffic/TrafficSpawner.h"

#include <algorithm>
#include <cmath>

#include <spdlog/fmt/fmt.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/ITrafficDensitySource.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/traffic/TrafficRoadPath.h"
#include "platform/traffic/TrafficSceneData.h"

namespace sr {
namespace {

/// What may stand where a traffic car would appear: everything but the road itself.
constexpr LayerMask kSpawnBlockers =
    PhysicsLayers::kAllLayers & ~PhysicsLayers::Mask({PhysicsLayers::kRoad, PhysicsLayers::kBarriers, PhysicsLayers::kIgnoreRaycast});

constexpr int kMaxCars = 256;

}  // namespace

// Builds a fresh simulation, so it can replace running traffic. The focus and the obstacles are
// set before the simulation fills the road, and the car objects must exist before SyncCar shows
// them.
void TrafficSpawner::StartTraffic(Transform& player, const Transform& spawnPoint, int maxSpeed) {
    if (sceneData == nullptr || roadPath == nullptr || sceneData->laneCount() == 0) {
        Log::Error("TrafficSpawner.StartTraffic: the scene's lanes are not set; no traffic");
        return;
    }
    player_ = &player;
    maxSpeed_ = maxSpeed;
    simulation_ = std::make_unique<TrafficSimulation>(*sceneData, *roadPath, settings);
    simulation_->SetSpawnCheck(this);
    // Forgets the bodies tracked so far, so an AddObstacle call meant to last has to come after
    // this one.
    trackedCount_ = 0;
    reachers_.reserve(kMaxTrackedBodies + 1 + kMaxCars);
    for (Rigidbody* body : scene().FindObjectsOfType<Rigidbody>()) {
        // Kinematic bodies are not tracked, and neither are traffic cars: ReportObstacles adds
        // those itself while they are knocked.
        if (!body->isKinematic() && body->GetComponent<TrafficCar>() == nullptr) AddObstacle(*body);
    }
    int hint = -1;
    const float start = roadPath->Project(spawnPoint.position(), hint).distance;
    simulation_->SetFocus(roadPath->Project(player.position(), playerHint_).distance);
    ReportObstacles();
    simulation_->Start(simulation_->focusDistance(), start, CurrentDensity(), engine().random());
    EnsureCarObjects();
    for (int i = 0; i < static_cast<int>(cars_.size()); ++i) SyncCar(i);
}

// Stopping the pending routine first means that repeated calls restart the delay and only the last
// one takes effect.
void TrafficSpawner::ResetTrafficDensity(float delay) {
    StopRoutine("density");
    StartRoutine(ApplyDensityAfter(delay), "density");
}

Routine TrafficSpawner::ApplyDensityAfter(float delay) {
    co_await WaitSeconds(delay);
    // The simulation may have been dropped by OnDestroy during the wait.
    if (!simulation_) co_return;
    simulation_->SetTargetCount(CurrentDensity(), engine().random());
    EnsureCarObjects();
}

// Adding a body twice has no effect; once the list is full, further bodies are logged and left
// out.
void TrafficSpawner::AddObstacle(Rigidbody& body) {
    for (int i = 0; i < trackedCount_; ++i) {
        if (tracked_[static_cast<std::size_t>(i)].body == &body) return;
    }
    if (trackedCount_ >= kMaxTrackedBodies) {
        Log::Warningf("TrafficSpawner.AddObstacle: already {} bodies; {} is not avoided", kMaxTrackedBodies,
                      body.gameObject().name());
        return;
    }
    tracked_[static_cast<std::size_t>(trackedCount_++)] = {&body, -1};
}

// Cars still waiting for a free place are not counted, while knocked ones are, because they still
// stand in the scene.
int TrafficSpawner::carsOnRoad() const {
    if (!simulation_) return 0;
    int count = 0;
    for (const auto& car : simulation_->cars()) count += car.active && (car.onLane || car.knocked) ? 1 : 0;
    return count;
}

// The density source, when set, overrides the default count; either result is clamped to 0 ..
// kMaxCars.
int TrafficSpawner::CurrentDensity() const {
    int count = defaultCarCount;
    if (densitySource != nullptr) {
        count = freeRide ? densitySource->GetFreeDriveTrafficCars() : densitySource->GetHighwayBattleTrafficCars(maxSpeed_);
    }
    if (count < 0 || count > kMaxCars) {
        Log::Warningf("TrafficSpawner: a traffic density of {} cars is outside 0 .. {}; clamped", count, kMaxCars);
        count = std::clamp(count, 0, kMaxCars);
    }
    return count;
}

// Only creates the objects that are lacking and never destroys one: surplus cars are hidden by
// SyncCar and used again later. cars_ and bodies_ grow together, so one index fits both and the
// simulation's car.
void TrafficSpawner::EnsureCarObjects() {
    const std::size_t needed = simulation_->cars().size();
    placements_.resize(needed, 0);
    knockedTime_.resize(needed, 0.0f);
    poses_.resize(needed);
    while (cars_.size() < needed) {
        const int index = static_cast<int>(cars_.size());
        GameObject& object = scene().CreateGameObject(fmt::format("Traffic Car {}", index));
        object.SetActive(false);  // joins the physics only once it has a place
        object.SetLayer(PhysicsLayers::kTraffic);
        object.SetTag("Traffic");
        auto& box = object.AddComponent<BoxCollider>();
        box.SetSize({settings.carWidth, carHeight, settings.carLength});
        // Lifts the box so that its underside sits groundClearance above the object's origin,
        // which lies on the road. With a clearance of 0.2 and a height of 1.4 the centre is at 0.9
        // and the box spans 0.2 to 1.6.
        box.SetCenter({0.0f, groundClearance + 0.5f * carHeight, 0.0f});
        auto& body = object.AddComponent<Rigidbody>();
        body.SetMass(carMass);
        body.SetIsKinematic(true);
        cars_.push_back(&object.AddComponent<TrafficCar>(*this, index));
        bodies_.push_back(&body);
    }
}

void TrafficSpawner::ReportObstacles() {
    simulation_->ClearObstacles();
    // Half the width of all lanes plus 10 m on either side: four lanes of 3.5 m give 7 + 10 = 17 m
    // from the centre line.
    const float roadReach = 0.5f * sceneData->laneCount() * sceneData->laneWidth() + 10.0f;
    auto report = [&](const Vector3& position, const Vector3& velocity, int& hint, float halfLength, float halfWidth) {
        const auto p = roadPath->Project(position, hint);
        if (std::fabs(p.lateral) > roadReach) return;  // off the road: in nobody's way
        // Only the velocity along the road counts: a body crossing it at a right angle reports 0,
        // one driving against it a negative speed.
        simulation_->AddObstacle(
            {p.distance, p.lateral, glm::dot(velocity, roadPath->ForwardAt(p.distance)), halfLength, halfWidth});
    };
    for (int i = 0; i < trackedCount_; ++i) {
        TrackedBody& t = tracked_[static_cast<std::size_t>(i)];
        if (!t.body->isActiveAndEnabled()) continue;
        report(t.body->position(), t.body->velocity(), t.hint, 2.4f, 1.0f);
    }
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        if (!simulation_->cars()[i].knocked) continue;
        // A knocked car may lie at any angle: take its length for both extents.
        const Rigidbody* body = bodies_[i];
        int hint = -1;
        const float half = 0.5f * settings.carLength;
        report(body->position(), body->velocity(), hint, half, half);
    }
}

void TrafficSpawner::FixedUpdate() {
    if (!simulation_) return;
    if (player_ != nullptr) simulation_->SetFocus(roadPath->Project(player_->position(), playerHint_).distance);
    ReportObstacles();
    simulation_->Step(engine().time().fixedDeltaTime(), engine().random());
    for (int i = 0; i < static_cast<int>(cars_.size()); ++i) SyncCar(i);
    MarkReach();
}

// Flags the lane-following cars that are farther than reachDistance from the player, every tracked
// body and every knocked car. Waiting and knocked cars are never flagged. It runs after SyncCar,
// so the flags match this step's car positions.
void TrafficSpawner::MarkReach() {
    reachers_.clear();
    if (player_ != nullptr) reachers_.push_back(player_->position());
    for (int i = 0; i < trackedCount_; ++i) reachers_.push_back(tracked_[static_cast<std::size_t>(i)].body->position());
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        if (simulation_->cars()[i].knocked) reachers_.push_back(bodies_[i]->position());
    }
    const float reach2 = reachDistance * reachDistance;
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        const TrafficSimulation::Car& car = simulation_->cars()[i];
        bool outOfReach = car.active && car.onLane;
        for (const Vector3& reacher : reachers_) {
            if (!outOfReach) break;
            const Vector3 offset = car.position - reacher;
            // Compares squared lengths to spare the root; a car exactly at reachDistance still
            // counts as within reach.
            outOfReach = glm::dot(offset, offset) > reach2;
        }
        bodies_[i]->SetOutOfReach(outOfReach);
    }
}

void TrafficSpawner::SyncCar(int index) {
    const auto i = static_cast<std::size_t>(index);
    const TrafficSimulation::Car& car = simulation_->car(index);
    GameObject& object = cars_[i]->gameObject();
    Rigidbody* body = bodies_[i];
    // Waiting or removed: the object is hidden once, and its body is made kinematic again for its
    // next use.
    if (!car.active || (!car.onLane && !car.knocked)) {
        if (object.activeSelf()) {
            ResetCarBody(index);
            object.SetActive(false);
        }
        return;
    }
    if (car.knocked) {
        knockedTime_[i] += engine().time().fixedDeltaTime();
        if (knockedTime_[i] < knockedRecycleDelay) return;
        int hint = -1;
        const float along = roadPath->Project(body->position(), hint).distance;
        // Both the delay and the distance from the focus must be met, so a wreck does not vanish
        // next to the player.
        if (std::fabs(roadPath->SignedDelta(simulation_->focusDistance(), along)) < knockedRecycleDistance) return;
        // Without a free place the car stays knocked; its timer is kept, so the next step tries
        // again.
        if (!simulation_->Recycle(index, engine().random())) return;
        // The car is back on its lane, and `car` refers to the simulation's own entry, so the code
        // below reads the new place.
        ResetCarBody(index);
    }
    const Quaternion rotation = RotationAlong(index, car.forward);
    if (!object.activeSelf() || placements_[i] != car.placements) {
        // A new place: teleport, so the body does not sweep through the road on its way there.
        object.transform().SetPositionAndRotation(car.position, rotation);
        placements_[i] = car.placements;
        object.SetActive(true);
    } else {
        body->MovePosition(car.position);
        body->MoveRotation(rotation);
    }
}

// Keeps the last rotation per car and works it out again only when the heading differs at all.
Quaternion TrafficSpawner::RotationAlong(int index, const Vector3& forward) {
    // Along a straight stretch the heading stays the same from step to step.
    CarPose& pose = poses_[static_cast<std::size_t>(index)];
    if (!pose.valid || pose.forward != forward) {
        pose.forward = forward;
        pose.rotation = math::LookRotation(forward, math::kUp);
        pose.valid = true;
    }
    return pose.rotation;
}

// Velocities are cleared while the body is still dynamic, so a reused car does not carry over the
// motion of its crash.
void TrafficSpawner::ResetCarBody(int index) {
    Rigidbody* body = bodies_[static_cast<std::size_t>(index)];
    if (!body->isKinematic()) {
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
        body->SetIsKinematic(true);
    }
    knockedTime_[static_cast<std::size_t>(index)] = 0.0f;
}

// Hits below knockImpulse are ignored, as are further hits on a car already knocked, since it is
// no longer on its lane.
void TrafficSpawner::OnCarHit(int index, const Vector3& impulse) {
    if (!simulation_) return;
    const TrafficSimulation::Car& car = simulation_->car(index);
    if (!car.active || !car.onLane || glm::length(impulse) < knockImpulse) return;
    // Read before Knock, because `car` refers to the entry that Knock changes.
    const Vector3 laneVelocity = car.forward * car.speed;
    simulation_->Knock(index);
    knockedTime_[static_cast<std::size_t>(index)] = 0.0f;
    // From here the physics moves it: it keeps its speed and takes the blow. While
    // kinematic it was immovable, so half the impulse of the hit is what a car of
    // similar mass would have passed on. The velocity is set directly: the body
    // only turns dynamic at the next step, and an impulse now would be lost.
    Rigidbody* body = bodies_[static_cast<std::size_t>(index)];
    body->SetIsKinematic(false);
    body->SetMass(carMass);
    // For a mass of 1200 and a sideways impulse of 6000, this adds 0.5 * 6000 / 1200 = 2.5 m/s to
    // the lane velocity.
    body->SetVelocity(laneVelocity + 0.5f * impulse / carMass);
}

bool TrafficSpawner::IsPlaceFree(const Vector3& position, const Quaternion& rotation) {
    PhysicsWorld* world = PhysicsWorld::Find(engine());
    if (world == nullptr) return true;
    // A margin around the body so a car never appears touching something.
    const Vector3 halfExtents(0.5f * settings.carWidth + 0.5f, 0.5f * carHeight, 0.5f * settings.carLength + 2.0f);
    // The same offset as the collider's centre, turned with the car so that it also fits on a
    // slope.
    const Vector3 centre = position + rotation * Vector3(0.0f, groundClearance + 0.5f * carHeight, 0.0f);
    return !world->CheckBox(centre, halfExtents, rotation, kSpawnBlockers);
}

// With the simulation gone, FixedUpdate, OnCarHit and a pending density change return early.
void TrafficSpawner::OnDestroy() {
    simulation_.reset();
    player_ = nullptr;
}

}  // namespace sr
