#include "ai/AStarPathController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <limits>

#include "ai/PathControllerAiSettings.h"
#include "ai/PhysicsObstacleProbe.h"
#include "ai/SceneNavigationPointsController.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {
constexpr float kGravity = 9.807f;  ///< m/s², for the braking distance
constexpr float kKmhPerMs = 3.6f;
constexpr float kCandidateHalfAngle = 50.0f;  ///< degrees either side of the nose
constexpr float kNoObstacleSpeed = 1000.0f;   ///< km/h planned toward when nothing is in the way
constexpr float kNoObstacleDistance = 10000.0f;
constexpr float kStandstillSpeed = 5.0f;  ///< km/h below which a firm brake is released
constexpr float kFirmBrake = 0.5f;
constexpr float kTurnProbeLength = 40.0f;       ///< m, obstacle probes of the turn-rate factor
constexpr float kHysteresisProbeReach = 10.0f;  ///< m beyond a point its corridor check looks
constexpr float kAlwaysSwitchGain = 30.0f;      ///< m of progress that always replaces the previous target
constexpr float kSameDirectionGain = 10.0f;     ///< m of progress that replaces it when in the same direction
constexpr float kSameDirectionAngle = 1.0f;     ///< degrees
constexpr float kMinimumKeptProgress = 20.0f;   ///< m; a nearer previous target is always replaced
/// m added to every progress bound of the target search, far above the rounding of
/// positions a few kilometres from the origin, so a bound never falls below the value it bounds.
constexpr float kBoundSlack = 0.01f;
/// Cosine above which the brake probe's two ways are one (about half a degree).
constexpr float kSameWay = 0.99996f;
/// Relative margin of the squared-cosine cone test beyond which it decides without the exact angle.
constexpr float kConeEdgeTolerance = 1e-4f;
/// Relative difference of squared distances under which two may be those of one point.
constexpr float kSameDistanceTolerance = 1e-5f;
/// m added around each group of waypoints of the candidate filter.
constexpr float kGroupRadiusSlack = 0.05f;
/// m added to the reach of the rays of a step when noting the obstacles near the car.
constexpr float kFocusSlack = 5.0f;

/// Unit vector, or zero for vectors of length 0.00001 or less.
Vector3 UnitOrZero(const Vector3& v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : Vector3(0.0f);
}

/// The candidate filter's view of the car.
struct PointFilter {
    Vector3 position{0.0f}, start{0.0f}, forward{0.0f}, up{0.0f}, road{0.0f};
    float radiusSquared = 0.0f;
    float cosLimitSquared = 0.0f;
    float forwardSquared = 0.0f;
};
constexpr std::int32_t kInFrontAndInRadius = 1;
constexpr std::int32_t kClearlyInCone = 2;
constexpr std::int32_t kClearlyOutOfCone = 4;
/// The filter's answers for a group of waypoints.
struct PointTests {
    std::int32_t codes[AStarPathController::kPointsPerGroup];  ///< the three flags above
    float progress[AStarPathController::kPointsPerGroup];      ///< road progress of each
};

/// The candidate filter's tests on up to `kPointsPerGroup` waypoints at once: in front
/// of the car and within its radius; clearly inside or clearly outside the cone, where
/// the squared cosines decide it without a root or an arc cosine (scaling a direction
/// does not change its angle; near the edge the caller measures the angle itself); and
/// each one's road progress. The points are taken component by component and the
/// tests combined without branches, so the compiler runs four points at a time; every
/// sum is taken in the same order as the vector library's.
void ClassifyPoints(const Vector3* points, int count, const PointFilter& f, PointTests& out) {
    constexpr int kGroup = AStarPathController::kPointsPerGroup;
    float xs[kGroup] = {}, ys[kGroup] = {}, zs[kGroup] = {};
    for (int k = 0; k < count; ++k) {
        xs[k] = points[k].x;
        ys[k] = points[k].y;
        zs[k] = points[k].z;
    }
    const float px = f.position.x, py = f.position.y, pz = f.position.z;
    const float sx = f.start.x, sy = f.start.y, sz = f.start.z;
    const float fx = f.forward.x, fy = f.forward.y, fz = f.forward.z;
    const float ux = f.up.x, uy = f.up.y, uz = f.up.z;
    const float rx = f.road.x, ry = f.road.y, rz = f.road.z;
    const float radiusSquared = f.radiusSquared, cosLimitSquared = f.cosLimitSquared;
    const float forwardSquared = f.forwardSquared;
    const float insideEdge = 1.0f + kConeEdgeTolerance, outsideEdge = 1.0f - kConeEdgeTolerance;
    // Into local arrays: a store through `out` could alias anything the loop reads.
    std::int32_t codes[kGroup];  // as wide as a float, so four of each fill a vector
    float progress[kGroup];
    for (int k = 0; k < kGroup; ++k) {
        const float ox = xs[k] - px, oy = ys[k] - py, oz = zs[k] - pz;
        const bool flagged =
            (ox * fx + oy * fy + oz * fz > 0.0f) & (ox * ox + oy * oy + oz * oz < radiusSquared);
        const float vx = xs[k] - sx, vy = ys[k] - sy, vz = zs[k] - sz;
        const float upward = vx * ux + vy * uy + vz * uz;
        const float nx = vx - ux * upward, ny = vy - uy * upward, nz = vz - uz * upward;
        const float ahead = nx * fx + ny * fy + nz * fz;
        const float edge = cosLimitSquared * (nx * nx + ny * ny + nz * nz) * forwardSquared;
        const bool inside = (ahead > 0.0f) & (ahead * ahead > edge * insideEdge);
        const bool outside = (edge > 1e-12f) & ((ahead <= 0.0f) | (ahead * ahead < edge * outsideEdge));
        codes[k] = (flagged ? kInFrontAndInRadius : 0) | (inside ? kClearlyInCone : 0) |
                   (outside ? kClearlyOutOfCone : 0);
        progress[k] = std::fabs(vx * rx + vy * ry + vz * rz);
    }
    std::copy(codes, codes + kGroup, out.codes);
    std::copy(progress, progress + kGroup, out.progress);
}

const PathControllerAiSettings& DefaultSettings() {
    static const PathControllerAiSettings settings;
    return settings;
}
}  // namespace

AStarPathController::AStarPathController() = default;
AStarPathController::~AStarPathController() = default;

void AStarPathController::Start() {
    if (carController == nullptr) carController = GetComponent<VDK_CarControllerV3>();
    const int points =
        sceneNavigationPointsController != nullptr ? sceneNavigationPointsController->blockPointCount : 0;
    Measure(ReadFrame(), points);
    if (carController != nullptr) {
        carController->SelfDrive = true;
        carController->handlingModeSettings = handlingModeSettings;
    }
}

void AStarPathController::SetAiActive(bool setActive) {
    if (carController == nullptr) carController = GetComponent<VDK_CarControllerV3>();
    if (carController != nullptr) {
        carController->SelfDrive = setActive;
        carController->handlingModeSettings =
            setActive ? handlingModeSettings : VehicleSettings::Instance().activeHandlingModeSettings;
    }
    SetEnabled(setActive);
}

AStarPathController::CarFrame AStarPathController::ReadFrame() const {
    CarFrame f;
    const Transform& own = transform();
    f.position = own.position();
    f.rotation = own.rotation();
    f.start = RaycastStartPosition != nullptr ? RaycastStartPosition->position() : f.position;
    f.frontLeft = FLRay != nullptr ? FLRay->position() : f.start;
    f.frontRight = FRRay != nullptr ? FRRay->position() : f.start;
    f.rearLeft = RLRay != nullptr ? RLRay->position() : f.start;
    f.rearRight = RRRay != nullptr ? RRRay->position() : f.start;
    const Rigidbody* body = carController != nullptr ? carController->rigid : nullptr;
    if (body != nullptr) {
        f.velocity = body->velocity();
        f.angularVelocity = body->angularVelocity();
        f.inertiaTensor = body->inertiaTensor();
        f.inertiaTensorRotation = body->inertiaTensorRotation();
    }
    f.speed = carController != nullptr ? carController->speed : glm::length(f.velocity) * kKmhPerMs;
    return f;
}

void AStarPathController::FixedUpdate() {
    const SceneNavigationPointsController* nav = sceneNavigationPointsController;
    if (nav == nullptr || nav->blockCount() == 0 || carController == nullptr ||
        carController->rigid == nullptr)
        return;
    if (!probe_) {
        PhysicsWorld* world = PhysicsWorld::Find(engine());
        if (world == nullptr) return;
        probe_ =
            std::make_unique<PhysicsObstacleProbe>(*world, carController->rigid, roadBarriers, obstacleBoxes);
        GroupRoadPoints(*nav);
        PrepareWaypointMemory(nav->allPathBlockStarts, nav->allWaypointsPositions, nav->blockPointCount);
    }
    const CarFrame frame = ReadFrame();
    const float dt = engine().time().fixedDeltaTime();
    CarSignals signals;
    signals.changingGear = carController->changingGear;
    signals.cutGas = carController->cutGas;
    signals.direction = carController->direction;
    signals.steeringDragMult = carController->SteeringDragMult;
    signals.steeringDragMax = carController->SteeringDragMax;
    if (!PlansThisStep(frame, *probe_)) {
        FollowPlan(frame, *probe_);
        lastFeed = ComputeFeedWithObstacleReach(frame, signals, obstacleReach_, dt);
        ApplyFeed(lastFeed);
        return;
    }
    // Nearly every ray of a step runs inside this sphere: toward a candidate, a little
    // beyond the previous target, from a corner of the car.
    probe_->Focus(frame.start, forwardFilterDistance + kHysteresisProbeReach + carLength + kFocusSlack);
    const int i = std::max(nav->FindCurrentPointBlockIndex(frame.start), 0);
    const int j = (i + 1) % nav->blockCount();
    const auto& points = nav->allWaypointsPositions;
    BlockPair blocks{nav->allPathBlockStarts[static_cast<std::size_t>(i)],
                     nav->allPathBlockStarts[static_cast<std::size_t>(j)],
                     points[static_cast<std::size_t>(i)].data(), points[static_cast<std::size_t>(j)].data(),
                     nav->blockPointCount};
    blocks.currentIndex = i;
    blocks.nextIndex = j;
    if (!groups_.empty()) {
        blocks.currentGroups = groups_.data() + static_cast<std::size_t>(i * groupsPerBlock_);
        blocks.nextGroups = groups_.data() + static_cast<std::size_t>(j * groupsPerBlock_);
    }
    PlanStep(frame, blocks, *probe_);
    obstacleReach_ = TurnProbeReach(frame, *probe_);
    lastFeed = ComputeFeedWithObstacleReach(frame, signals, obstacleReach_, dt);
    ApplyFeed(lastFeed);
}

void AStarPathController::GroupRoadPoints(const SceneNavigationPointsController& nav) {
    groups_.clear();
    groupsPerBlock_ = (nav.blockPointCount + kPointsPerGroup - 1) / kPointsPerGroup;
    const auto& blocks = nav.allWaypointsPositions;
    const auto full = [&](const std::vector<Vector3>& block) {
        return static_cast<int>(block.size()) == nav.blockPointCount;
    };
    if (static_cast<int>(blocks.size()) != nav.blockCount() ||
        !std::all_of(blocks.begin(), blocks.end(), full))
        return;  // an odd road: the filter weighs every point
    for (const std::vector<Vector3>& block : blocks) {
        const std::vector<PointGroup> groups = GroupPoints(block.data(), nav.blockPointCount);
        groups_.insert(groups_.end(), groups.begin(), groups.end());
    }
}

void AStarPathController::PrepareWaypointMemory(const std::vector<Vector3>& blockStarts,
                                                const std::vector<std::vector<Vector3>>& blockPoints,
                                                int pointCount) {
    memory_.clear();
    memoryBlocks_ = 0;
    memoryPointCount_ = 0;
    const int blockCount = static_cast<int>(blockPoints.size());
    const auto full = [&](const std::vector<Vector3>& block) {
        return static_cast<int>(block.size()) == pointCount;
    };
    if (pointCount <= 0 || static_cast<int>(blockStarts.size()) != blockCount ||
        !std::all_of(blockPoints.begin(), blockPoints.end(), full))
        return;
    memory_.resize(static_cast<std::size_t>(blockCount) * static_cast<std::size_t>(pointCount));
    for (int b = 0; b < blockCount; ++b) {
        const int before = (b + blockCount - 1) % blockCount;
        const std::vector<Vector3>& previous = blockPoints[static_cast<std::size_t>(before)];
        const Vector3& previousStart = blockStarts[static_cast<std::size_t>(before)];
        // Beyond the farthest waypoint of the block before (with the search's tolerance), none is held.
        float farthest = 0.0f;
        for (const Vector3& q : previous) farthest = std::max(farthest, glm::dot(q - previousStart, q - previousStart));
        for (int k = 0; k < pointCount; ++k) {
            const Vector3& point = blockPoints[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)];
            const float key = glm::dot(point - previousStart, point - previousStart);
            memory_[static_cast<std::size_t>(b * pointCount + k)].heldByPreviousBlock =
                key - key * kSameDistanceTolerance <= farthest &&
                HoldsPoint(previousStart, previous.data(), pointCount, point);
        }
    }
    memoryBlocks_ = blockCount;
    memoryPointCount_ = pointCount;
}

AStarPathController::WaypointMemory* AStarPathController::MemoryOf(const BlockPair& blocks, int n) {
    const int count = blocks.pointCount;
    if (count != memoryPointCount_ || memoryBlocks_ == 0) return nullptr;
    const int block = n < count ? blocks.currentIndex : blocks.nextIndex;
    if (block < 0 || block >= memoryBlocks_) return nullptr;
    return &memory_[static_cast<std::size_t>(block * count + (n < count ? n : n - count))];
}

bool AStarPathController::PlansThisStep(const CarFrame& frame, const IObstacleProbe& probe) const {
    if (stepsSincePlan_ < 0 || stepsSincePlan_ + 1 >= std::max(planEverySteps, 1)) return true;
    return !ignoreTraffic && crowdedRadius > 0.0f && probe.AnyWithin(frame.position, crowdedRadius, TrafficMask());
}

void AStarPathController::FollowPlan(const CarFrame& frame, const IObstacleProbe& probe) {
    // The traffic ahead is looked at every step: braking for it late costs more than
    // the probe. Only the search for a target waits for the next plan.
    ++stepsSincePlan_;
    ProbeBrakeAlongMotion(frame, probe);
    ProbeFlanks(frame, probe);
    PlanSpeedAndHeading(frame);
}

void AStarPathController::ProbeFlanks(const CarFrame& frame, const IObstacleProbe& probe) {
    flanksTaken_ = 0;
    if (ignoreTraffic || flankProbeLength <= 0.0f) return;
    const Vector3 right = frame.right();
    const Vector3 back = -frame.forward();
    const std::uint32_t mask = TrafficMask();
    IObstacleProbe::Hit hit;
    // Straight out, and back at 45 degrees over the same distance across: a car whose
    // nose is just behind the corner is still one the tail would swing into.
    auto taken = [&](const Vector3& corner, const Vector3& out) {
        return probe.Raycast(corner, out, flankProbeLength, mask, hit) ||
               probe.Raycast(corner, UnitOrZero(out + back), flankProbeLength * 1.41421356f, mask, hit);
    };
    if (taken(frame.rearRight, right)) flanksTaken_ |= kRightFlank;
    if (taken(frame.rearLeft, -right)) flanksTaken_ |= kLeftFlank;
}

void AStarPathController::ProbeBrakeAlongMotion(const CarFrame& frame, const IObstacleProbe& probe) {
    // The probe is as wide as the car's footprint across its direction of travel.
    const float slip = math::Angle(frame.forward(), UnitOrZero(frame.velocity)) * math::kDeg2Rad;
    brakeRayWidth = carWidth * std::cos(slip) + carLength * std::sin(std::fabs(slip));
    ProbeBrake(frame, probe);
}

void AStarPathController::ApplyFeed(const CarFeed& feed) {
    carController->gasInput = feed.gasInput;
    carController->brakeInput = feed.brakeInput;
    carController->AiTargetSteerAngle = feed.aiTargetSteerAngle;
    carController->SteeringDrag = feed.steeringDrag;
    Rigidbody& body = *carController->rigid;
    if (feed.steeringDrag > 0.0f) body.AddForce(feed.dragAcceleration, ForceMode::Acceleration);
    body.AddTorque(feed.torque, ForceMode::Force);
}

void AStarPathController::Measure(const CarFrame& frame, int blockPointCount) {
    carLength = glm::length(frame.frontLeft - frame.rearLeft);
    carWidth = glm::length(frame.frontLeft - frame.frontRight);
    isInFrontAndInRadius.assign(static_cast<std::size_t>(std::max(blockPointCount, 0) * 2), 0);
}

std::uint32_t AStarPathController::CorridorMask() const {
    const PathControllerAiSettings& s = aiSettings != nullptr ? *aiSettings : DefaultSettings();
    return isOnAiLayer ? s.allAiObstacles : s.allPlayersObstacles;
}

std::uint32_t AStarPathController::TrafficMask() const {
    const PathControllerAiSettings& s = aiSettings != nullptr ? *aiSettings : DefaultSettings();
    return isOnAiLayer ? s.aiTrafficObstacles : s.playersTrafficObstacles;
}

float AStarPathController::BrakeHelperShare(float speed) const {
    const PathControllerAiSettings& s = aiSettings != nullptr ? *aiSettings : DefaultSettings();
    if (s.brakeHelperSpeedMax == s.brakeHelperSpeedMin) return 0.0f;
    return math::Clamp01((speed - s.brakeHelperSpeedMin) / (s.brakeHelperSpeedMax - s.brakeHelperSpeedMin));
}

float AStarPathController::RoadProgress(const Vector3& point, const CarFrame& frame) const {
    const float roadLength = glm::length(currentRoadDirection);
    if (roadLength <= 0.0f) return 0.0f;
    return std::fabs(glm::dot(point - frame.start, currentRoadDirection)) / roadLength;
}

float AStarPathController::AngleToPoint(const Vector3& point, const CarFrame& frame) {
    const Vector3 onPlane = math::ProjectOnPlane(UnitOrZero(point - frame.start), frame.up());
    return math::Angle(onPlane, frame.forward());
}

bool AStarPathController::NearbyObstacles(const Vector3& direction, float raycastDistance, Vector3& hitPoint,
                                          const CarFrame& frame, const IObstacleProbe& probe) const {
    hitPoint = Vector3(0.0f);
    const std::uint32_t mask = CorridorMask();
    bool found = false;
    float best = 0.0f;
    IObstacleProbe::Hit hit;
    // After a hit, the next ray only needs to reach that far: a hit beyond it changes nothing.
    auto cast = [&](const Vector3& origin) {
        if (!probe.Raycast(origin, direction, found ? best : raycastDistance, mask, hit)) return;
        if (!found || hit.distance < best) {
            hitPoint = hit.point;
            best = hit.distance;
        }
        found = true;
    };
    cast(frame.start);
    // From the rear corners the rays run along both flanks: a car beside the car is in
    // the corridor too, not only what lies ahead of its nose.
    cast(frame.rearLeft);
    cast(frame.rearRight);
    return found;
}

bool AStarPathController::HoldsPoint(const Vector3& blockStart, const Vector3* points, int count,
                                     const Vector3& point) {
    // A block's waypoints run nearest to its start first: search them by that distance.
    auto distanceSquared = [&](const Vector3& q) { return glm::dot(q - blockStart, q - blockStart); };
    const float key = distanceSquared(point);
    const float tolerance = key * kSameDistanceTolerance;
    int low = 0, high = count;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (distanceSquared(points[middle]) < key - tolerance) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    for (int k = low; k < count && distanceSquared(points[k]) <= key + tolerance; ++k) {
        if (std::memcmp(&points[k], &point, sizeof(Vector3)) == 0) return true;
    }
    return false;
}

std::vector<AStarPathController::PointGroup> AStarPathController::GroupPoints(const Vector3* points,
                                                                              int count) {
    std::vector<PointGroup> groups;
    for (int begin = 0; begin < count; begin += kPointsPerGroup) {
        const int end = std::min(begin + kPointsPerGroup, count);
        Vector3 low = points[begin], high = points[begin];
        for (int k = begin + 1; k < end; ++k) {
            low = glm::min(low, points[k]);
            high = glm::max(high, points[k]);
        }
        PointGroup group;
        group.centre = 0.5f * (low + high);
        for (int k = begin; k < end; ++k)
            group.radius = std::max(group.radius, glm::length(points[k] - group.centre));
        // Far beyond the rounding of the filter's tests, so a group passed over never holds a point they
        // pass.
        group.radius += kGroupRadiusSlack;
        groups.push_back(group);
    }
    return groups;
}

AStarPathController::CorridorReach AStarPathController::CorridorReach::Toward(const Vector3& direction,
                                                                             const CarFrame& frame,
                                                                             const Vector3& road) {
    const float left = glm::dot(frame.rearLeft - frame.start, direction);
    const float right = glm::dot(frame.rearRight - frame.start, direction);
    return {std::fabs(glm::dot(direction, road)), std::max({left, right, 0.0f}),
            std::max({-left, -right, 0.0f})};
}

float AStarPathController::CorridorReach::Bound(float hitDistance) const {
    // A ray from an origin c metres along the direction from the centre point that hits at
    // t ends abreast of the centre point's c + t: at most `ahead` + t, and never behind `behind`.
    return along * std::max(ahead + hitDistance, behind) + kBoundSlack;
}

void AStarPathController::ChooseTarget(const CarFrame& frame, const BlockPair& blocks,
                                       const IObstacleProbe& probe) {
    const int count = blocks.pointCount;
    if (static_cast<int>(isInFrontAndInRadius.size()) != 2 * count) {
        isInFrontAndInRadius.assign(static_cast<std::size_t>(2 * count),
                                    0);  // once, if measured before the road
    }

    const Vector3 forward = frame.forward();
    const Vector3 up = frame.up();
    const float roadLength = glm::length(currentRoadDirection);
    const Vector3 road = roadLength > 0.0f ? currentRoadDirection / roadLength : Vector3(0.0f);
    const float roadScale = glm::length(road);  // 1, or 0 without a road direction
    // A blocked corridor reaches a point of its centre line no farther along than the
    // waypoint plus the distance of the farthest ray origin from the centre: the bound
    // that needs no root, before the corridor's own (`CorridorReach`).
    float cornerReach = 0.0f;
    for (const Vector3* corner : {&frame.rearLeft, &frame.rearRight}) {
        cornerReach = std::max(cornerReach, glm::length(*corner - frame.start));
    }
    const float cosLimit = std::cos(kCandidateHalfAngle * math::kDeg2Rad);
    PointFilter filter;
    filter.position = frame.position;
    filter.start = frame.start;
    filter.forward = forward;
    filter.up = up;
    filter.road = road;
    filter.radiusSquared = forwardFilterDistance * forwardFilterDistance;
    filter.cosLimitSquared = cosLimit * cosLimit;
    filter.forwardSquared = glm::dot(forward, forward);
    const float forwardLength = std::sqrt(filter.forwardSquared);

    auto pointAt = [&](int n) -> const Vector3& {
        return n < count ? blocks.currentPoints[n] : blocks.nextPoints[n - count];
    };
    // Whether a flagged waypoint lies within the cone either side of the nose: the
    // squared cosines decide it, the exact angle only near the cone's edge.
    auto inCone = [&](std::int32_t code, const Vector3& point) {
        if ((code & kClearlyInCone) != 0) return true;
        if ((code & kClearlyOutOfCone) != 0) return false;
        return AngleToPoint(point, frame) < kCandidateHalfAngle;
    };
    const float recallMargin = 2.0f * cornerReach + kBoundSlack;
    // The next block follows the current one on the road: the memory knows which of its
    // waypoints the current block holds too.
    const bool consecutive = memoryBlocks_ > 0 && blocks.currentIndex >= 0 &&
                             blocks.nextIndex == (blocks.currentIndex + 1) % memoryBlocks_;
    float best = 0.0f;
    int bestIndex = -1;
    Vector3 bestPoint(0.0f), hitPoint;
    candidatesWeighed = 0;
    candidatesProbed = 0;
    // Candidates are weighed by the best road progress they can still reach: the
    // waypoint's own plus the reach of the farthest ray origin, then the corridor's bound.
    auto weigh = [&](float pointProgress, int n) {
        if (pointProgress + cornerReach + kBoundSlack < best) return;
        ++candidatesWeighed;
        const Vector3& p = pointAt(n);
        WaypointMemory* memory = MemoryOf(blocks, n);
        // The blocks overlap: a waypoint of the next block that the current one holds too
        // is a candidate there as well, with the same corridor, and wins any tie there.
        if (n >= count && (memory != nullptr && consecutive
                               ? memory->heldByPreviousBlock
                               : HoldsPoint(blocks.currentStart, blocks.currentPoints, count, p)))
            return;
        // A corridor found blocked short of the best a plan or two ago mostly still is: passed
        // over unless it could win now. What blocked it has to move off its corridor for the
        // recall to be wrong; new obstacles can only move where it ends by the reach of the
        // rear corners either way.
        if (memory != nullptr && memory->blockedPlan >= 0 &&
            plans_ - memory->blockedPlan <= blockedCorridorRecallPlans &&
            RoadProgress(memory->blockedAt, frame) + recallMargin < best)
            return;
        const Vector3 v = p - frame.start;
        const float length = glm::length(v);
        const Vector3 direction = UnitOrZero(v);
        const CorridorReach reach = CorridorReach::Toward(direction, frame, road);
        if (reach.Bound(length) < best) return;
        ++candidatesProbed;
        // A blocked corridor still counts up to where it is blocked.
        float hitDistance = 0.0f;
        const CorridorResult corridor =
            ProbeCorridor(direction, length, frame, probe, best, reach, hitPoint, hitDistance);
        if (memory != nullptr) {
            // Where it ends, or (ruled out early) the farthest it could end.
            memory->blockedPlan = corridor == CorridorResult::Clear ? -1 : plans_;
            memory->blockedAt = corridor == CorridorResult::Blocked
                                    ? CorridorPointAbreast(hitPoint, direction, frame)
                                    : frame.start + direction * std::max(reach.ahead + hitDistance, reach.behind);
        }
        if (corridor == CorridorResult::CannotWin) return;
        const Vector3 reached =
            corridor == CorridorResult::Blocked ? CorridorPointAbreast(hitPoint, direction, frame) : p;
        const float progress = RoadProgress(reached, frame);
        // On equal progress the earlier waypoint wins, so the order of weighing never matters.
        if (progress > best || (progress == best && bestIndex >= 0 && n < bestIndex)) {
            best = progress;
            bestIndex = n;
            bestPoint = reached;
        }
    };

    // The last plan's choice first: from one plan to the next it is mostly still the best
    // or near it, and every group of waypoints that cannot beat it is then passed over.
    int leader = -1;
    if (leaderBlock_ >= 0 && leaderPoint_ < count && leaderBlock_ == blocks.currentIndex) leader = leaderPoint_;
    if (leaderBlock_ >= 0 && leaderPoint_ < count && leaderBlock_ == blocks.nextIndex) leader = count + leaderPoint_;
    if (leader >= 0) {
        PointTests tests;
        ClassifyPoints(&pointAt(leader), 1, filter, tests);
        if ((tests.codes[0] & kInFrontAndInRadius) != 0 && inCone(tests.codes[0], pointAt(leader)))
            weigh(tests.progress[0], leader);
    }

    // Then from the back: a block's waypoints run from its start outwards, so the far
    // ones, with the best bounds, come first and a good best is known early.
    const int groupCount = (count + kPointsPerGroup - 1) / kPointsPerGroup;
    for (int block = 1; block >= 0; --block) {
        const Vector3* points = block == 0 ? blocks.currentPoints : blocks.nextPoints;
        const PointGroup* groups = block == 0 ? blocks.currentGroups : blocks.nextGroups;
        for (int g = groupCount - 1; g >= 0; --g) {
            const int begin = g * kPointsPerGroup;
            const int run = std::min(kPointsPerGroup, count - begin);
            const int first = block * count + begin;
            const auto flags = isInFrontAndInRadius.begin() + first;
            bool mayWin = true;  // some waypoint of the group may still beat the best
            if (groups != nullptr) {
                const PointGroup& group = groups[g];
                const Vector3 offset = group.centre - frame.position;
                const float ahead = glm::dot(offset, forward);
                const float spread = group.radius * forwardLength;
                const float distanceSquared = glm::dot(offset, offset);
                const float outer = forwardFilterDistance + group.radius;
                // A group wholly behind the car or wholly out of range flags none of its points.
                if (ahead + spread < 0.0f || distanceSquared > outer * outer) {
                    std::fill_n(flags, run, 0);
                    continue;
                }
                const float inner = forwardFilterDistance - group.radius;
                const bool allFlagged = ahead - spread > 0.0f && inner > 0.0f && distanceSquared < inner * inner;
                const float mostProgress =
                    std::fabs(glm::dot(group.centre - frame.start, road)) + group.radius * roadScale;
                mayWin = !(mostProgress + cornerReach + kBoundSlack < best);
                // Wholly ahead and in range, and too short to win: every point flagged, none weighed.
                if (!mayWin && allFlagged) {
                    std::fill_n(flags, run, 1);
                    continue;
                }
            }
            PointTests tests;
            ClassifyPoints(points + begin, run, filter, tests);
            for (int k = run - 1; k >= 0; --k) {
                const std::int32_t code = tests.codes[k];
                const bool flagged = (code & kInFrontAndInRadius) != 0;
                flags[k] = flagged ? 1 : 0;
                const int n = first + k;
                if (flagged && mayWin && n != leader && inCone(code, points[begin + k]))
                    weigh(tests.progress[k], n);
            }
        }
    }
    ++plans_;
    if (bestIndex < 0) return;
    targetPositionVector = bestPoint;
    leaderBlock_ = bestIndex < count ? blocks.currentIndex : blocks.nextIndex;
    leaderPoint_ = bestIndex < count ? bestIndex : bestIndex - count;
}

Vector3 AStarPathController::CorridorPointAbreast(const Vector3& hitPoint, const Vector3& direction,
                                                  const CarFrame& frame) {
    return frame.start + direction * glm::dot(hitPoint - frame.start, direction);
}

AStarPathController::CorridorResult AStarPathController::ProbeCorridor(
    const Vector3& direction, float raycastDistance, const CarFrame& frame, const IObstacleProbe& probe,
    float best, const CorridorReach& corridorReach, Vector3& hitPoint, float& hitDistance) const {
    // The same three rays as NearbyObstacles, in the same order, with two shortcuts that
    // never change a choice: a ray after a hit only needs to reach as far as that hit,
    // and once the nearest hit so far rules out beating `best`, the rest are not cast.
    // The cars are cheap to test and block most corridors, so all three rays meet them
    // first; the walls are then traced only where no car already blocks the ray too
    // near to win (they can only block it nearer still).
    const std::uint32_t mask = CorridorMask();
    const std::uint32_t walls = mask & PhysicsLayers::Mask(PhysicsLayers::kBarriers);
    const std::uint32_t movers = mask & ~walls;
    auto cannotWin = [&](float distance) { return corridorReach.Bound(distance) < best; };
    const Vector3* origins[3] = {&frame.start, &frame.rearLeft, &frame.rearRight};
    IObstacleProbe::Hit moverHits[3];
    bool moverHit[3] = {false, false, false};
    float moverReach = raycastDistance;
    for (int k = 0; k < 3 && movers != 0; ++k) {
        moverHit[k] = probe.Raycast(*origins[k], direction, moverReach, movers, moverHits[k]);
        if (!moverHit[k]) continue;
        if (cannotWin(moverHits[k].distance)) {
            hitDistance = moverHits[k].distance;
            return CorridorResult::CannotWin;
        }
        moverReach = moverHits[k].distance;
    }
    bool found = false;
    float nearest = raycastDistance;
    IObstacleProbe::Hit wallHit;
    for (int k = 0; k < 3; ++k) {
        if (found && cannotWin(nearest)) {
            hitDistance = nearest;
            return CorridorResult::CannotWin;
        }
        // A car hit at or beyond the nearest hit so far cannot change the answer.
        const bool carAhead = moverHit[k] && (!found || moverHits[k].distance < nearest);
        const IObstacleProbe::Hit* hit = carAhead ? &moverHits[k] : nullptr;
        const float reach = carAhead ? moverHits[k].distance : nearest;
        if (walls != 0 && probe.Raycast(*origins[k], direction, reach, walls, wallHit)) hit = &wallHit;
        if (hit == nullptr) continue;
        hitPoint = hit->point;
        nearest = hit->distance;
        found = true;
    }
    hitDistance = nearest;
    return found ? CorridorResult::Blocked : CorridorResult::Clear;
}

bool AStarPathController::StayOnPreviousPoint(const Vector3& previous, const Vector3& current,
                                              const CarFrame& frame, const IObstacleProbe& probe) const {
    auto reachable = [&](const Vector3& point, float& angle) {
        angle = AngleToPoint(point, frame);
        const Vector3 v = point - frame.start;
        Vector3 hitPoint;
        if (NearbyObstacles(UnitOrZero(v), glm::length(v) + kHysteresisProbeReach, hitPoint, frame, probe)) {
            return RoadProgress(hitPoint, frame);
        }
        return RoadProgress(point, frame);
    };
    float previousAngle = 0.0f, currentAngle = 0.0f;
    const float p = reachable(previous, previousAngle);
    const float c = reachable(current, currentAngle);
    const bool keep = p >= c - kAlwaysSwitchGain && p >= kMinimumKeptProgress;
    const bool sameDirectionGain =
        p < c - kSameDirectionGain && std::fabs(previousAngle - currentAngle) < kSameDirectionAngle;
    return keep && !sameDirectionGain;
}

void AStarPathController::ProbeBrake(const CarFrame& frame, const IObstacleProbe& probe) {
    const PathControllerAiSettings& s = aiSettings != nullptr ? *aiSettings : DefaultSettings();
    targetSpeed = kNoObstacleSpeed;
    targetDistance = kNoObstacleDistance;
    if (ignoreTraffic) return;
    const float w = BrakeHelperShare(frame.speed);
    const float length = s.brakeRayLengthMin + w * (s.brakeRayLengthMax - s.brakeRayLengthMin);
    const float radius = brakeRayWidth / s.brakeRayWidthMult;
    // Toward the target, where the car is steering, and along its motion, where it goes
    // until the turn takes: the nearer obstacle on either way is the one to slow down for.
    const Vector3 ways[2] = {UnitOrZero(targetPositionVector - frame.start),
                             UnitOrZero(math::ProjectOnPlane(frame.velocity, frame.up()))};
    const int wayCount = glm::dot(ways[0], ways[1]) > kSameWay ? 1 : 2;  // driving straight at it: one probe
    IObstacleProbe::Hit hit;
    for (int i = 0; i < wayCount; ++i) {
        if (!probe.SphereCast(frame.start, radius, ways[i], length, TrafficMask(), hit)) continue;
        if (hit.distance >= targetDistance) continue;
        targetSpeed = hit.hasBody ? glm::length(hit.BodyVelocity()) * kKmhPerMs : 0.0f;
        targetDistance = hit.distance;
    }
}

float AStarPathController::BrakingSpeed(float obstacleSpeed, float distance, float traction) {
    const float v = obstacleSpeed / kKmhPerMs;
    return kKmhPerMs * std::sqrt(v * v + 2.0f * kGravity * traction * std::max(distance, 0.0f));
}

void AStarPathController::Pedals(float ratio, float speed, float accelerationGain, float brakingGain,
                                 float& throttle, float& brake) {
    throttle = math::Clamp01((ratio - 1.0f) * accelerationGain);
    const float b = math::Clamp01((1.0f - ratio) * brakingGain);
    // Near a standstill a firm brake would hold the car in place: let it roll.
    brake = b >= kFirmBrake && speed < kStandstillSpeed ? 0.0f : b;
}

void AStarPathController::PlanStep(const CarFrame& frame, const BlockPair& blocks,
                                   const IObstacleProbe& probe) {
    stepsSincePlan_ = 0;
    currentRoadDirection = blocks.nextStart - blocks.currentStart;

    ChooseTarget(frame, blocks, probe);

    if (!hasPreviousPoint) {
        previousTargetPoint = targetPositionVector;
        hasPreviousPoint = true;
    } else if (previousTargetPoint != targetPositionVector &&
               StayOnPreviousPoint(previousTargetPoint, targetPositionVector, frame, probe)) {
        // (When the two are the same point either answer keeps it: no probe needed.)
        targetPositionVector = previousTargetPoint;
    } else {
        previousTargetPoint = targetPositionVector;
    }

    ProbeBrakeAlongMotion(frame, probe);
    ProbeFlanks(frame, probe);
    PlanSpeedAndHeading(frame);
}

void AStarPathController::PlanSpeedAndHeading(const CarFrame& frame) {
    const PathControllerAiSettings& s = aiSettings != nullptr ? *aiSettings : DefaultSettings();
    const float w = BrakeHelperShare(frame.speed);
    const float d = std::min(targetDistance, glm::length(targetPositionVector - frame.position));
    const float traction = s.tractionLimitMin + w * (s.tractionLimitMax - s.tractionLimitMin);
    maximumSpeed = BrakingSpeed(targetSpeed, d, traction);
    if (performanceMult > 0.0f) maximumSpeed = std::min(maximumSpeed, performanceMult * externalSpeedLimit);

    // At a standstill any planned speed means full throttle; nothing planned means no pedals.
    if (frame.speed > 0.0f) {
        targetSpeedMult = maximumSpeed / frame.speed;
    } else {
        targetSpeedMult = maximumSpeed > 0.0f ? 1e6f : 1.0f;
    }
    Pedals(targetSpeedMult, frame.speed, accelerationMult, brakingMult, throttleInput, brakeInput);

    dir = UnitOrZero(targetPositionVector - frame.position);
    // With a car alongside, the heading keeps no part toward it: the car holds its line.
    const Vector3 right = frame.right();
    const float lateral = glm::dot(dir, right);
    if ((lateral > 0.0f && (flanksTaken_ & kRightFlank) != 0) || (lateral < 0.0f && (flanksTaken_ & kLeftFlank) != 0))
        dir = UnitOrZero(dir - right * lateral);
    targetAngle = math::Angle(frame.forward(), math::ProjectOnPlane(dir, frame.up()));
}

AStarPathController::CarFeed AStarPathController::ComputeFeed(const CarFrame& frame,
                                                              const CarSignals& signals,
                                                              const IObstacleProbe& probe, float dt) const {
    return ComputeFeedWithObstacleReach(frame, signals, TurnProbeReach(frame, probe), dt);
}

float AStarPathController::TurnProbeReach(const CarFrame& frame, const IObstacleProbe& probe) const {
    float reach = std::numeric_limits<float>::infinity();
    const Vector3 planarVelocity = UnitOrZero(math::ProjectOnPlane(frame.velocity, frame.up()));
    Vector3 hitPoint;
    if (NearbyObstacles(planarVelocity, kTurnProbeLength, hitPoint, frame, probe)) {
        reach = std::min(reach, glm::length(hitPoint - frame.start));
    }
    if (NearbyObstacles(frame.forward(), kTurnProbeLength, hitPoint, frame, probe)) {
        reach = std::min(reach, glm::length(hitPoint - frame.start));
    }
    return reach;
}

AStarPathController::CarFeed AStarPathController::ComputeFeedWithObstacleReach(const CarFrame& frame,
                                                                               const CarSignals& signals,
                                                                               float obstacleReach,
                                                                               float dt) const {
    const PathControllerAiSettings& s = aiSettings != nullptr ? *aiSettings : DefaultSettings();
    CarFeed feed;
    if (!signals.changingGear && !signals.cutGas) {
        const float gas = math::Clamp01(throttleInput);
        const float brake = math::Clamp01(brakeInput);
        // In reverse the pedals swap: braking is driving backwards.
        feed.gasInput = signals.direction == 1 ? gas : brake;
        feed.brakeInput = signals.direction == 1 ? brake : gas;
    }

    const Quaternion toLocal = glm::inverse(frame.rotation);
    feed.aiTargetSteerAngle = (toLocal * dir).x >= 0.0f ? targetAngle : -targetAngle;

    feed.steeringDrag =
        std::clamp(targetAngle * signals.steeringDragMult, 0.0f, std::max(signals.steeringDragMax, 0.0f));
    feed.dragAcceleration = -frame.forward() * feed.steeringDrag;

    // Obstacles near the car's path, like a near target, make it turn faster.
    const float reach = std::min(glm::length(frame.start - targetPositionVector), obstacleReach);
    const float ratio = reach > 0.0f ? s.distanceToTargetRotationLimit / reach : s.distanceToTargetMultMax;
    feed.turnRateFactor = math::Clamp(ratio, s.distanceToTargetMultMin, s.distanceToTargetMultMax);

    const Quaternion look = math::LookRotation(dir, frame.up());
    feed.desiredRotation =
        RotateTowards(frame.rotation, look, s.steeringHelperMaxDegreesDelta * dt * feed.turnRateFactor);
    feed.torque =
        HeadingTorque(feed.desiredRotation, frame.rotation, frame.angularVelocity, frame.inertiaTensor,
                      frame.inertiaTensorRotation, s.steeringHelperFrequency, s.steeringHelperDamping);
    return feed;
}

Quaternion AStarPathController::RotateTowards(const Quaternion& from, const Quaternion& to,
                                              float maxDegrees) {
    const float dot = std::fabs(glm::dot(from, to));
    if (dot > 0.999999f) return to;  // equal within the tolerance
    const float angle = 2.0f * std::acos(std::min(dot, 1.0f)) * math::kRad2Deg;
    const float t = std::min(1.0f, maxDegrees / angle);
    // Shortest arc: glm::slerp takes it when the dot product is negative.
    return glm::normalize(glm::slerp(from, to, t));
}

Vector3 AStarPathController::HeadingTorque(const Quaternion& target, const Quaternion& bodyRotation,
                                           const Vector3& angularVelocity, const Vector3& inertiaTensor,
                                           const Quaternion& inertiaTensorRotation, float f, float zeta) {
    const float kp = (6.0f * f) * (6.0f * f) * 0.25f;
    const float kd = 4.5f * f * zeta;
    Quaternion error = target * glm::inverse(bodyRotation);
    if (error.w < 0.0f) error = -error;  // the shortest way round
    const float w = std::min(error.w, 1.0f);
    const float angle = 2.0f * std::acos(w);
    const float sinHalf = std::sqrt(std::max(1.0f - w * w, 0.0f));
    const Vector3 axis = sinHalf > 1e-6f ? Vector3(error.x, error.y, error.z) / sinHalf : Vector3(0.0f);
    const Vector3 torque = kp * axis * angle - kd * angularVelocity;
    // Scale by the inertia in its principal frame so every car turns alike.
    const Quaternion r = inertiaTensorRotation * bodyRotation;
    return r * (inertiaTensor * (glm::inverse(r) * torque));
}

}  // namespace sr
