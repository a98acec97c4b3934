#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/MathTypes.h"

namespace sr {

class ITrafficSpawnCheck;
class Random;
class TrafficRoadPath;
class TrafficSceneData;

/// The motion of road traffic, free of any scene object: cars follow their lane
/// at about the lane's speed, keep their distance to whatever is ahead in the
/// lane (other traffic and the obstacles the scene reports, such as the player)
/// with the intelligent driver model, and are recycled when they fall out of the
/// window around the focus (the player): a car left behind reappears ahead, out
/// of sight, and one that ran away ahead reappears behind. A car is only moved
/// once its new place is free, so the number of cars never dips.
///
/// Deterministic for the same random source; nothing is allocated per step once
/// the cars and obstacles are reserved.
class TrafficSimulation {
public:
    /// Typical values for a highway; distances along the road in metres.
    struct Settings {
        float carLength = 4.6f;       ///< m, bumper to bumper
        float carWidth = 1.9f;        ///< m
        float aheadSpawnMin = 300.0f; ///< cars reappear ahead between these distances from the focus
        float aheadSpawnMax = 700.0f;
        float behindSpawnMin = 200.0f;  ///< ... and behind between these
        float behindSpawnMax = 300.0f;
        float recycleAhead = 750.0f;   ///< a car farther ahead than this is recycled
        float recycleBehind = 350.0f;  ///< a car farther behind than this is recycled
        float startClearance = 60.0f;  ///< m around the start point left empty when traffic starts
        float speedVariation = 0.08f;  ///< each car's own speed within lane speed * (1 +- this)
        float standstillGap = 4.0f;    ///< m kept when stopped
        float timeHeadway = 1.3f;      ///< s of following distance at speed
        float maxAcceleration = 1.6f;  ///< m/s^2
        float comfortDeceleration = 3.0f;  ///< m/s^2
        float maxDeceleration = 9.0f;  ///< m/s^2, emergency limit
        float minGap = 1.0f;           ///< m, never closer than this to the car ahead
        float obstacleLookAhead = 200.0f;  ///< m, how far ahead obstacles are considered
        int spawnAttempts = 8;         ///< tries per waiting car and step
    };

    /// One traffic car.
    struct Car {
        bool active = false;    ///< part of the traffic
        bool onLane = false;    ///< placed and moved by the simulation (false while waiting or knocked)
        bool knocked = false;   ///< handed to the physics after a hit; the scene moves it
        int lane = 0;
        float laneDistance = 0.0f;  ///< m along its lane
        float pathDistance = 0.0f;  ///< m along the centre line
        float speed = 0.0f;         ///< m/s along the lane
        float desiredSpeed = 0.0f;  ///< m/s
        Vector3 position{0.0f};     ///< on the road surface under the car's centre
        Vector3 forward{0.0f, 0.0f, 1.0f};
        std::uint32_t placements = 0;  ///< counts the times the car was put in a new place (it jumped)
    };

    /// Something on the road that traffic must not drive into (the player, the
    /// bot, a knocked traffic car), as seen from the road.
    struct Obstacle {
        float pathDistance = 0.0f;  ///< m along the centre line
        float lateral = 0.0f;       ///< m right of the centre line
        float speed = 0.0f;         ///< m/s along the road (negative: driving against it)
        float halfLength = 2.3f;
        float halfWidth = 1.0f;
    };

    static constexpr int kMaxObstacles = 64;

    TrafficSimulation(const TrafficSceneData& lanes, const TrafficRoadPath& road);
    TrafficSimulation(const TrafficSceneData& lanes, const TrafficRoadPath& road, Settings settings);

    const Settings& settings() const { return settings_; }
    const std::vector<Car>& cars() const { return cars_; }
    const Car& car(int index) const { return cars_[static_cast<std::size_t>(index)]; }
    int activeCount() const;
    /// Active cars placed on the road (not waiting for a free place).
    int placedCount() const;
    int targetCount() const { return targetCount_; }
    float focusDistance() const { return focus_; }

    /// Checks new places against the scene as well (may be null).
    void SetSpawnCheck(ITrafficSpawnCheck* check) { spawnCheck_ = check; }

    /// Fills the window around `focusDistance` with `count` cars, keeping
    /// `startClearance` around `startDistance` empty. Replaces any traffic.
    void Start(float focusDistance, float startDistance, int count, Random& random);
    /// Changes the number of cars: new ones wait for a free place out of
    /// sight, surplus ones are removed farthest from the focus first.
    void SetTargetCount(int count, Random& random);
    /// Centre-line distance of the player, updated every step.
    void SetFocus(float pathDistance) { focus_ = pathDistance; }

    void ClearObstacles() { obstacles_.clear(); }
    /// False when the obstacle list is full.
    bool AddObstacle(const Obstacle& obstacle);

    /// Advances every car on its lane by `dt` seconds, recycles the ones out of
    /// the window and places waiting ones.
    void Step(float dt, Random& random);

    /// Takes a car off its lane after a hit: the scene moves it from now on.
    void Knock(int index);
    /// Puts a knocked car back into the traffic at a free place out of sight;
    /// false (and still knocked) when no place was free this time.
    bool Recycle(int index, Random& random);

    /// Gap from a car's front bumper to the nearest traffic car ahead in its lane
    /// (the lane's length when it is alone).
    float GapAhead(int index) const;

private:
    bool FindPlace(bool ahead, float spawnFrom, float spawnTo, Random& random, int& lane, float& laneDistance,
                   int ignoreIndex);
    bool IsPlaceFree(int lane, float laneDistance, int ignoreIndex);
    void Place(Car& car, int lane, float laneDistance, Random& random);
    void UpdatePose(Car& car) const;
    void Follow(Car& car, int leader, float dt) const;
    /// Finds every placed car's leader from the cars' order along each lane.
    void RebuildLeaders();
    void KeepMinimumGaps();
    void RecycleOutOfWindow(Random& random);
    void PlaceWaiting(Random& random);
    /// Nearest traffic car ahead in the same lane; -1 when none.
    int LeaderOf(int index, float& distanceAhead) const;

    const TrafficSceneData& lanes_;
    const TrafficRoadPath& road_;
    Settings settings_;
    std::vector<Car> cars_;
    std::vector<Obstacle> obstacles_;
    std::vector<int> order_;    ///< placed cars by lane and lane distance, as of the last step's start
    std::vector<std::uint8_t> inOrder_;  ///< per car, 1 while it is listed in `order_`
    std::vector<int> leaders_;  ///< per car, the car ahead in its lane at the start of the step (-1: none)
    ITrafficSpawnCheck* spawnCheck_ = nullptr;
    int targetCount_ = 0;
    float focus_ = 0.0f;
};

}  // namespace sr
