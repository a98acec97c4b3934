#pragma once

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Routine.h"
#include "platform/traffic/ITrafficSpawnCheck.h"
#include "platform/traffic/TrafficSimulation.h"

namespace sr {

class ITrafficDensitySource;
class Rigidbody;
class TrafficCar;
class TrafficRoadPath;
class TrafficSceneData;
class Transform;

/// The road traffic of a race scene: keeps a number of traffic cars on the
/// scene's lanes around the player. Cars are kinematic bodies on the traffic
/// layer that follow their lanes (`TrafficSimulation`); they appear out of
/// sight ahead of and behind the player, never inside anything, and a car hit
/// hard by a driven car is handed to the physics and knocked aside, then put
/// back into the traffic once it is out of the way.
///
/// The number of cars comes from the density source: the free-drive count in
/// free-ride mode, else the battle count for the bot's top speed; without a
/// source, `defaultCarCount`.
class TrafficSpawner : public Component, private ITrafficSpawnCheck {
public:
    // --- set by the scene ---
    const TrafficSceneData* sceneData = nullptr;
    const TrafficRoadPath* roadPath = nullptr;
    const ITrafficDensitySource* densitySource = nullptr;
    bool freeRide = false;       ///< free drive: the free-drive count instead of the battle count
    int defaultCarCount = 20;    ///< used when there is no density source
    TrafficSimulation::Settings settings;

    float carHeight = 1.45f;            ///< m, body box height
    float groundClearance = 0.2f;       ///< m between the road and the body box
    float carMass = 1400.0f;            ///< kg, once knocked
    float knockImpulse = 800.0f;        ///< N s: a hit at least this hard knocks a traffic car aside
    float knockedRecycleDelay = 6.0f;   ///< s a knocked car lies before it may be recycled ...
    float knockedRecycleDistance = 120.0f;  ///< ... and only this far from the player (m along the road)
    /// m: a car on its lane farther than this from the player, every avoided body and
    /// every knocked car can touch none of them before the next step, and its body is
    /// marked out of reach (see `Rigidbody::SetOutOfReach`).
    float reachDistance = 40.0f;

    /// Starts traffic around the player. `spawnPoint` is where the race cars
    /// start: traffic keeps clear of it. `maxSpeed` is the bot's top speed
    /// (km/h) for the battle count. Every dynamic body in the scene at this
    /// moment (the race cars) becomes an obstacle traffic keeps its distance to.
    /// The player and those bodies must live as long as the traffic does (the
    /// race scene's cars do).
    void StartTraffic(Transform& player, const Transform& spawnPoint, int maxSpeed);
    /// After `delay` seconds of game time, asks the density source again and
    /// brings the number of cars to its answer.
    void ResetTrafficDensity(float delay);
    /// Adds a body that traffic must keep its distance to (ignored when already known).
    void AddObstacle(Rigidbody& body);

    /// Number of cars the traffic keeps now.
    int targetCount() const { return simulation_ ? simulation_->targetCount() : 0; }
    /// Cars driving on the road or knocked aside (not waiting for a place).
    int carsOnRoad() const;
    const TrafficSimulation* simulation() const { return simulation_.get(); }
    /// The car objects, one per simulation slot.
    const std::vector<TrafficCar*>& cars() const { return cars_; }

    /// Called by a traffic car that was hit by a driven body.
    void OnCarHit(int index, const Vector3& impulse);

    void FixedUpdate() override;
    void OnDestroy() override;

private:
    static constexpr int kMaxTrackedBodies = 16;

    struct TrackedBody {
        Rigidbody* body = nullptr;
        int hint = -1;
    };

    /// A car's heading as last turned into a rotation.
    struct CarPose {
        Vector3 forward{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool valid = false;
    };

    int CurrentDensity() const;
    Routine ApplyDensityAfter(float delay);
    void EnsureCarObjects();
    void ReportObstacles();
    void SyncCar(int index);
    /// Marks each car on its lane in or out of reach of the bodies that can touch it.
    void MarkReach();
    void ResetCarBody(int index);
    /// The rotation of car `index` facing `forward`, worked out again only when its heading changed.
    Quaternion RotationAlong(int index, const Vector3& forward);
    bool IsPlaceFree(const Vector3& position, const Quaternion& rotation) override;

    std::unique_ptr<TrafficSimulation> simulation_;
    std::vector<TrafficCar*> cars_;
    std::vector<Rigidbody*> bodies_;         ///< per car, its body
    std::vector<CarPose> poses_;             ///< per car, its last heading and rotation
    std::vector<std::uint32_t> placements_;  ///< per car, its placement count when last synced
    std::vector<float> knockedTime_;         ///< per car, seconds since it was knocked
    std::array<TrackedBody, kMaxTrackedBodies> tracked_{};
    std::vector<Vector3> reachers_;  ///< scratch: where the bodies that can touch traffic are
    int trackedCount_ = 0;
    Transform* player_ = nullptr;
    int playerHint_ = -1;
    int maxSpeed_ = 0;
};

}  // namespace sr
