/*
 * Drives a pool of cars along the lanes of a ring road and keeps them in a window around `focus_`.
 * An active car is on a lane, knocked out of it, or waiting for a place. `Start` fills the pool,
 * `SetTargetCount` grows or thins it, and `Step` moves the cars on lanes, then sends those outside
 * the window to its other end and places the waiting ones. Each placement goes through
 * `IsPlaceFree` and `Place`. Slots in `cars_` are reused rather than removed while traffic runs,
 * so a car's index stays valid until the next `Start`.
 */
#include "platform/traffic/TrafficSimulation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/traffic/ITrafficSpawnCheck.h"
#include "platform/traffic/TrafficRoadPath.h"
#include "platform/traffic/TrafficSceneData.h"

namespace sr {
namespace {

constexpr float kKmhToMs = 1.0f / 3.6f;
// Stands for an open road: `Follow` skips the braking term at this gap, and `SetTargetCount` uses
// it to rank unplaced cars as the farthest.
constexpr float kNoLeader = 1.0e6f;

}  // namespace

TrafficSimulation::TrafficSimulation(const TrafficSceneData& lanes, const TrafficRoadPath& road)
    : TrafficSimulation(lanes, road, Settings{}) {}

TrafficSimulation::TrafficSimulation(const TrafficSceneData& lanes, const TrafficRoadPath& road, Settings settings)
    : lanes_(lanes), road_(road), settings_(settings) {
    obstacles_.reserve(kMaxObstacles);
}

// Fills `leaders_` with the index of the car in front of each car on a lane, and -1 for the rest.
// `inOrder_` flags which cars are already in `order_`, so none is added twice.
void TrafficSimulation::RebuildLeaders() {
    // Last step's order, less the cars taken off the road, plus the ones placed since:
    // cars seldom change places along a lane, so putting it in order again is little work.
    std::erase_if(order_, [this](int i) {
        const Car& car = cars_[static_cast<std::size_t>(i)];
        const bool stays = car.active && car.onLane;
        // Cleared so that the car is added again once it is back on a lane.
        if (!stays) inOrder_[static_cast<std::size_t>(i)] = 0;
        return !stays;
    });
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        if (cars_[i].active && cars_[i].onLane && inOrder_[i] == 0) {
            inOrder_[i] = 1;
            order_.push_back(static_cast<int>(i));
        }
    }
    // By lane, then lane distance; on the same spot the lower index is the one in front (as in
    // LeaderOf). No two cars compare equal, so any sort gives this one order.
    auto before = [this](int a, int b) {
        const Car& ca = cars_[static_cast<std::size_t>(a)];
        const Car& cb = cars_[static_cast<std::size_t>(b)];
        if (ca.lane != cb.lane) return ca.lane < cb.lane;
        if (ca.laneDistance != cb.laneDistance) return ca.laneDistance < cb.laneDistance;
        return a > b;
    };
    // Insertion sort: on an order that is already nearly right, each car moves few places or none.
    for (std::size_t k = 1; k < order_.size(); ++k) {
        const int car = order_[k];
        std::size_t m = k;
        for (; m > 0 && before(car, order_[m - 1]); --m) order_[m] = order_[m - 1];
        order_[m] = car;
    }
    std::fill(leaders_.begin(), leaders_.end(), -1);
    // Within a lane each car's leader is the next one along; the last one's is the first (the ring).
    for (std::size_t k = 0; k < order_.size();) {
        std::size_t end = k;
        const int lane = cars_[static_cast<std::size_t>(order_[k])].lane;
        while (end < order_.size() && cars_[static_cast<std::size_t>(order_[end])].lane == lane) ++end;
        // A car alone in its lane keeps -1; the ring rule would otherwise make it follow itself.
        if (end - k > 1) {
            // With cars at 100, 300 and 900 m in a lane, the one at 900 follows the one at 100
            // across the seam.
            for (std::size_t m = k; m < end; ++m) leaders_[static_cast<std::size_t>(order_[m])] = order_[m + 1 < end ? m + 1 : k];
        }
        k = end;
    }
}

int TrafficSimulation::activeCount() const {
    return static_cast<int>(std::count_if(cars_.begin(), cars_.end(), [](const Car& c) { return c.active; }));
}

// Leaves out knocked and waiting cars, which `activeCount` includes.
int TrafficSimulation::placedCount() const {
    return static_cast<int>(std::count_if(cars_.begin(), cars_.end(), [](const Car& c) { return c.active && c.onLane; }));
}

bool TrafficSimulation::AddObstacle(const Obstacle& obstacle) {
    if (obstacles_.size() >= static_cast<std::size_t>(kMaxObstacles)) return false;
    obstacles_.push_back(obstacle);
    return true;
}

void TrafficSimulation::Start(float focusDistance, float startDistance, int count, Random& random) {
    count = std::max(count, 0);
    cars_.assign(static_cast<std::size_t>(count), Car{});
    order_.clear();
    order_.reserve(cars_.size());
    inOrder_.assign(cars_.size(), 0);
    leaders_.assign(cars_.size(), -1);
    targetCount_ = count;
    focus_ = road_.Wrap(focusDistance);
    // Without lanes there is nowhere to drive, so the cars are left as fresh slots.
    if (lanes_.laneCount() == 0) return;
    // Spread the cars over the whole window; the screen is still dark when traffic starts,
    // so cars in sight are fine, but none may stand where the race cars start.
    constexpr int kAttemptsPerCar = 40;
    for (Car& car : cars_) {
        car.active = true;
        // A car that finds no place in these attempts stays active but off the lanes, and
        // `PlaceWaiting` keeps trying for it in later steps.
        for (int attempt = 0; attempt < kAttemptsPerCar && !car.onLane; ++attempt) {
            const int lane = random.Range(0, lanes_.laneCount());
            const float offset = random.Range(-settings_.behindSpawnMax, settings_.aheadSpawnMax);
            const float distance = road_.Wrap(focus_ + offset);
            // Measured along the road in both directions and for all lanes alike.
            if (std::fabs(road_.SignedDelta(startDistance, distance)) < settings_.startClearance) continue;
            const float laneDistance = lanes_.lane(lane).LaneDistanceAt(distance);
            if (IsPlaceFree(lane, laneDistance, -1)) Place(car, lane, laneDistance, random);
        }
    }
}

void TrafficSimulation::SetTargetCount(int count, Random& random) {
    count = std::max(count, 0);
    targetCount_ = count;
    // The pool only grows here; the side arrays must match its size, since they are read by car
    // index.
    if (static_cast<std::size_t>(count) > cars_.size()) {
        cars_.resize(static_cast<std::size_t>(count));
        order_.reserve(cars_.size());
        inOrder_.resize(cars_.size(), 0);
        leaders_.resize(cars_.size(), -1);
    }
    int active = activeCount();
    // New cars wait for a free place out of sight (placed by the next steps).
    for (Car& car : cars_) {
        if (active >= count) break;
        if (!car.active) {
            car = Car{};
            car.active = true;
            ++active;
        }
    }
    // Surplus cars go farthest from the player first, where nobody sees them vanish.
    while (active > count) {
        int farthest = -1;
        float farthestDistance = -1.0f;
        for (std::size_t i = 0; i < cars_.size(); ++i) {
            const Car& car = cars_[i];
            if (!car.active) continue;
            // A waiting car is not on the road, so it goes before any placed or knocked one.
            const float d = car.onLane || car.knocked ? std::fabs(road_.SignedDelta(focus_, car.pathDistance)) : kNoLeader;
            if (d > farthestDistance) {
                farthestDistance = d;
                farthest = static_cast<int>(i);
            }
        }
        // The slot is reset, not erased, so the other cars keep their indices. `farthest` is valid
        // here: active > count >= 0 means at least one active car, and its distance beats the
        // starting -1.
        cars_[static_cast<std::size_t>(farthest)] = Car{};
        --active;
    }
    PlaceWaiting(random);
}

// The order matters: `Follow` and `KeepMinimumGaps` both read the leaders built at the start,
// while recycling and placing move cars between lanes and make those leaders stale, so they come
// last. Cars move in index order, so a car sees a leader with a lower index at its new position
// and one with a higher index at its old one.
void TrafficSimulation::Step(float dt, Random& random) {
    RebuildLeaders();
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        Car& car = cars_[i];
        if (car.active && car.onLane) Follow(car, leaders_[i], dt);
    }
    KeepMinimumGaps();
    RecycleOutOfWindow(random);
    PlaceWaiting(random);
}

// The car stays active and still counts towards the target, but others stop following it and its
// pose is no longer updated here. `PlaceWaiting` passes it over, so it stays out until `Recycle`
// finds it a new place.
void TrafficSimulation::Knock(int index) {
    Car& car = cars_[static_cast<std::size_t>(index)];
    if (!car.active) return;
    car.onLane = false;
    car.knocked = true;
}

bool TrafficSimulation::Recycle(int index, Random& random) {
    Car& car = cars_[static_cast<std::size_t>(index)];
    if (!car.active) return false;
    int lane = 0;
    float laneDistance = 0.0f;
    // Tries only the stretch ahead of the focus; on failure the car is left as it was and the
    // caller can try again.
    if (!FindPlace(true, settings_.aheadSpawnMin, settings_.aheadSpawnMax, random, lane, laneDistance, index)) return false;
    Place(car, lane, laneDistance, random);
    return true;
}

// A car alone in its lane gets the whole lane length as its gap.
float TrafficSimulation::GapAhead(int index) const {
    float ahead = 0.0f;
    if (LeaderOf(index, ahead) < 0) return lanes_.lane(car(index).lane).length();
    return ahead - settings_.carLength;
}

// Scans all cars instead of reading `leaders_`, so the answer also holds after cars were placed or
// knocked since the last step.
int TrafficSimulation::LeaderOf(int index, float& distanceAhead) const {
    const Car& me = cars_[static_cast<std::size_t>(index)];
    const TrafficLane& lane = lanes_.lane(me.lane);
    int leader = -1;
    distanceAhead = kNoLeader;
    for (std::size_t j = 0; j < cars_.size(); ++j) {
        const Car& other = cars_[j];
        if (static_cast<int>(j) == index || !other.active || !other.onLane || other.lane != me.lane) continue;
        const float ahead = lane.DistanceAhead(me.laneDistance, other.laneDistance);
        // Two cars on the same spot: the lower index counts as the one in front, so exactly one brakes.
        if (ahead == 0.0f && static_cast<int>(j) > index) continue;
        if (ahead < distanceAhead) {
            distanceAhead = ahead;
            leader = static_cast<int>(j);
        }
    }
    return leader;
}

// Takes the smallest gap among the leader and the obstacles in the car's way, turns it into an
// acceleration, and moves the car by `dt`.
void TrafficSimulation::Follow(Car& car, int leader, float dt) const {
    const TrafficLane& lane = lanes_.lane(car.lane);
    float gap = kNoLeader;
    float leaderSpeed = car.desiredSpeed;
    if (leader >= 0) {
        const Car& front = cars_[static_cast<std::size_t>(leader)];
        // Lane distances run from centre to centre, so one car length (half of each car) comes
        // off.
        gap = lane.DistanceAhead(car.laneDistance, front.laneDistance) - settings_.carLength;
        leaderSpeed = front.speed;
    }
    for (const Obstacle& o : obstacles_) {
        const float ahead = road_.SignedDelta(car.pathDistance, o.pathDistance);
        if (ahead <= 0.0f || ahead > settings_.obstacleLookAhead) continue;
        // Skips obstacles beside the lane: with a half width of 1 m and a car width of 2 m, a
        // centre 2 m or more from the lane's centre is out of the way.
        if (std::fabs(o.lateral - lane.lateralOffset()) >= o.halfWidth + 0.5f * settings_.carWidth) continue;
        const float obstacleGap = ahead - 0.5f * settings_.carLength - o.halfLength;
        if (obstacleGap < gap) {
            gap = obstacleGap;
            // An obstacle with negative speed is treated as standing still.
            leaderSpeed = std::max(o.speed, 0.0f);
        }
    }
    // Intelligent driver model: free-road acceleration towards the car's own
    // speed, braking as the gap closes in on the desired gap.
    const float v = car.speed;
    const float a = settings_.maxAcceleration;
    const float b = settings_.comfortDeceleration;
    const float relative = v / std::max(car.desiredSpeed, 0.1f);
    // At half the desired speed this is 1 - 1/16 = 0.9375, at the desired speed 0, and above it
    // negative, which slows the car.
    const float freeRoad = 1.0f - relative * relative * relative * relative;
    float interaction = 0.0f;
    if (gap < kNoLeader) {
        // Example with standstill gap 2, headway 1.5, a = 1 and b = 4: at 20 m/s behind a car
        // doing 15, the gap wanted is 2 + 30 + 20 * 5 / 4 = 57 m. A much faster leader makes the
        // last term negative, and the max keeps the result at the standstill gap or more.
        const float desiredGap =
            settings_.standstillGap + std::max(0.0f, v * settings_.timeHeadway + v * (v - leaderSpeed) / (2.0f * std::sqrt(a * b)));
        // The lower bound covers touching or overlapping cars, whose gap is zero or negative.
        const float ratio = desiredGap / std::max(gap, 0.1f);
        interaction = ratio * ratio;
    }
    const float acceleration = math::Clamp(a * (freeRoad - interaction), -settings_.maxDeceleration, a);
    // Speed stops at zero, so braking never makes a car reverse; the new speed is the one used for
    // the move.
    car.speed = std::max(0.0f, v + acceleration * dt);
    car.laneDistance = lane.Wrap(car.laneDistance + car.speed * dt);
    UpdatePose(car);
}

// Backstop after `Follow`: a car still too close to its leader is set back to the minimum gap and
// may not be faster than it.
void TrafficSimulation::KeepMinimumGaps() {
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        Car& car = cars_[i];
        const int leader = leaders_[i];
        if (!car.active || !car.onLane || leader < 0) continue;
        const Car& front = cars_[static_cast<std::size_t>(leader)];
        const TrafficLane& lane = lanes_.lane(car.lane);
        if (lane.DistanceAhead(car.laneDistance, front.laneDistance) - settings_.carLength >= settings_.minGap) continue;
        // With the leader at 100 m, a car length of 4.5 and a minimum gap of 1, the car lands at
        // 94.5 m.
        car.laneDistance = lane.Wrap(front.laneDistance - settings_.carLength - settings_.minGap);
        car.speed = std::min(car.speed, front.speed);
        UpdatePose(car);
    }
}

void TrafficSimulation::RecycleOutOfWindow(Random& random) {
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        Car& car = cars_[i];
        if (!car.active || !car.onLane) continue;
        const float relative = road_.SignedDelta(focus_, car.pathDistance);
        // Cars left behind reappear ahead of the focus and cars that ran ahead reappear behind it,
        // so the traffic in the window is kept up from both ends.
        const bool leftBehind = relative < -settings_.recycleBehind;
        const bool ranAhead = relative > settings_.recycleAhead;
        if (!leftBehind && !ranAhead) continue;
        int lane = 0;
        float laneDistance = 0.0f;
        const bool found = leftBehind
                               ? FindPlace(true, settings_.aheadSpawnMin, settings_.aheadSpawnMax, random, lane, laneDistance, static_cast<int>(i))
                               : FindPlace(false, settings_.behindSpawnMin, settings_.behindSpawnMax, random, lane, laneDistance, static_cast<int>(i));
        // With no free place the car drives on and is tried again next step.
        if (found) Place(car, lane, laneDistance, random);
    }
}

// Draws an end of the window at random for each waiting car; one that finds no place draws again
// on the next call.
void TrafficSimulation::PlaceWaiting(Random& random) {
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        Car& car = cars_[i];
        if (!car.active || car.onLane || car.knocked) continue;
        const bool ahead = random.Chance(0.5f);
        int lane = 0;
        float laneDistance = 0.0f;
        const bool found = ahead ? FindPlace(true, settings_.aheadSpawnMin, settings_.aheadSpawnMax, random, lane, laneDistance, static_cast<int>(i))
                                 : FindPlace(false, settings_.behindSpawnMin, settings_.behindSpawnMax, random, lane, laneDistance, static_cast<int>(i));
        if (found) Place(car, lane, laneDistance, random);
    }
}

// `lane` and `laneDistance` are overwritten on every attempt, so after a false return they may
// hold a rejected place and must not be used. `ignoreIndex` leaves out the car being moved, whose
// old spot is about to be vacated.
bool TrafficSimulation::FindPlace(bool ahead, float spawnFrom, float spawnTo, Random& random, int& lane,
                                  float& laneDistance, int ignoreIndex) {
    if (lanes_.laneCount() == 0) return false;
    for (int attempt = 0; attempt < settings_.spawnAttempts; ++attempt) {
        lane = random.Range(0, lanes_.laneCount());
        const float offset = random.Range(spawnFrom, spawnTo);
        // Both limits are given as distances from the focus; `ahead` picks the side.
        const float distance = road_.Wrap(focus_ + (ahead ? offset : -offset));
        laneDistance = lanes_.lane(lane).LaneDistanceAt(distance);
        if (IsPlaceFree(lane, laneDistance, ignoreIndex)) return true;
    }
    return false;
}

bool TrafficSimulation::IsPlaceFree(int laneIndex, float laneDistance, int ignoreIndex) {
    const TrafficLane& lane = lanes_.lane(laneIndex);
    // Room to settle in behind the car ahead and for the car behind to keep its distance.
    const float laneSpeed = lane.speedKmh() * kKmhToMs * (1.0f + settings_.speedVariation);
    // For a 72 km/h lane with variation 0.1 the fastest car does 22 m/s; with car length 4,
    // standstill gap 2 and headway 1.5 the clearance is 4 + 2 + 33 = 39 m.
    const float clearance = settings_.carLength + settings_.standstillGap + laneSpeed * settings_.timeHeadway;
    for (std::size_t j = 0; j < cars_.size(); ++j) {
        const Car& other = cars_[j];
        if (static_cast<int>(j) == ignoreIndex || !other.active || !other.onLane || other.lane != laneIndex) continue;
        const float ahead = lane.DistanceAhead(laneDistance, other.laneDistance);
        // On the ring the rest of the lane is the distance behind: 980 m ahead on a 1000 m lane
        // means 20 m behind.
        if (ahead < clearance || lane.length() - ahead < clearance) return false;
    }
    const float pathDistance = lane.PathDistanceAt(laneDistance);
    for (const Obstacle& o : obstacles_) {
        if (std::fabs(road_.SignedDelta(pathDistance, o.pathDistance)) >= clearance + o.halfLength) continue;
        if (std::fabs(o.lateral - lane.lateralOffset()) < o.halfWidth + 0.5f * settings_.carWidth) return false;
    }
    // The outside check is optional and runs last, only for places that passed the tests above.
    if (spawnCheck_ != nullptr) {
        Vector3 position, forward;
        lane.Sample(laneDistance, position, forward);
        if (!spawnCheck_->IsPlaceFree(position, math::LookRotation(forward, math::kUp))) return false;
    }
    return true;
}

void TrafficSimulation::Place(Car& car, int lane, float laneDistance, Random& random) {
    car.lane = lane;
    car.laneDistance = laneDistance;
    const float laneSpeed = lanes_.lane(lane).speedKmh() * kKmhToMs;
    car.desiredSpeed = laneSpeed * (1.0f + random.Range(-settings_.speedVariation, settings_.speedVariation));
    // Starts at its cruising speed, so it joins the flow instead of pulling away from rest.
    car.speed = car.desiredSpeed;
    car.onLane = true;
    car.knocked = false;
    // Changes only when the car is put somewhere new, which tells a jump from driving on.
    ++car.placements;
    UpdatePose(car);
}

// Must follow every change of `laneDistance`: the obstacle and window tests read `pathDistance`,
// which is refreshed here together with the pose.
void TrafficSimulation::UpdatePose(Car& car) const {
    lanes_.lane(car.lane).Sample(car.laneDistance, car.position, car.forward, car.pathDistance);
}

}  // namespace sr
