#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/IObstacleProbe.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace sr {

class PhysicsObstacleProbe;
class ObstacleBoxSnapshot;
class RoadBarrierTracer;
class SceneNavigationPointsController;
class VDK_CarControllerV3;
struct HandlingModeSettings;
struct PathControllerAiSettings;

/// Drives a car by itself through traffic: once per physics step it picks the
/// lane waypoint (of the current and the next road block) that lies farthest
/// along the road and can be reached without hitting anything, keeps its
/// previous target unless the new one is clearly better, plans the speed from
/// which it can still brake to the speed of whatever is in the way, and turns
/// the body toward the target with a damped torque. Every self-driving car
/// carries one: the bot, and the player's car during the start of a race.
///
/// Planning is split from the car: `PlanStep` and `ComputeFeed` read a
/// snapshot of the car (`CarFrame`) and the physics world through an
/// `IObstacleProbe`, and return what the car controller and the rigid body get.
///
/// The search for a target (and the turn-rate probes) runs every
/// `planEverySteps` physics steps, and every step while traffic is near the car;
/// on the steps between, the car follows that plan (`FollowPlan`): the brake
/// probe looks at the traffic ahead again, and the speed plan, pedals, steering
/// and heading torque are worked out again from the car's new pose and speed,
/// toward the same target.
///
/// Every step, short probes out from the rear corners look for a car alongside
/// (one being passed): while one is there, the car holds its line rather than
/// turn toward that side, so its tail does not swing into the car it passes.
class AStarPathController : public Component {
public:
    /// The car as the controller sees it in one physics step. Positions are world space.
    struct CarFrame {
        Vector3 position{0.0f};                       ///< the car object's own position
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< the body's rotation
        Vector3 start{0.0f};  ///< `RaycastStartPosition`: centre point for probes and distances
        Vector3 frontLeft{0.0f}, frontRight{0.0f}, rearLeft{0.0f}, rearRight{0.0f};  ///< corner points
        Vector3 velocity{0.0f};                                                      ///< m/s
        Vector3 angularVelocity{0.0f};                                               ///< rad/s
        Vector3 inertiaTensor{1.0f};  ///< kg·m², principal moments
        Quaternion inertiaTensorRotation{1.0f, 0.0f, 0.0f, 0.0f};
        float speed = 0.0f;  ///< km/h, the car controller's speed

        Vector3 forward() const { return rotation * Vector3(0.0f, 0.0f, 1.0f); }
        Vector3 up() const { return rotation * Vector3(0.0f, 1.0f, 0.0f); }
        Vector3 right() const { return rotation * Vector3(1.0f, 0.0f, 0.0f); }
    };

    /// A sphere around `kPointsPerGroup` consecutive waypoints of a block (fewer in its last group).
    struct PointGroup {
        Vector3 centre{0.0f};
        float radius = 0.0f;  ///< m, a little more than the farthest of them lies from the centre
    };
    static constexpr int kPointsPerGroup = 8;

    /// The two road blocks the controller plans in: the one the car is in and the next.
    struct BlockPair {
        Vector3 currentStart{0.0f};
        Vector3 nextStart{0.0f};
        const Vector3* currentPoints = nullptr;  ///< `pointCount` lane waypoints of the current block
        const Vector3* nextPoints = nullptr;     ///< `pointCount` lane waypoints of the next block
        int pointCount = 0;
        /// Optional: the blocks' waypoints in groups (`GroupPoints`), so the candidate filter
        /// passes over a group wholly behind the car or out of range at once, and the target
        /// search over a group too short along the road to beat the best found so far.
        const PointGroup* currentGroups = nullptr;
        const PointGroup* nextGroups = nullptr;
        /// Optional: the blocks' indices on the road, by which a plan finds the last plan's choice.
        int currentIndex = -1;
        int nextIndex = -1;
    };

    /// Whether `points` (`count` waypoints of a block, nearest to `blockStart` first) hold
    /// `point` itself. Points out of that order may be missed, never wrongly found.
    static bool HoldsPoint(const Vector3& blockStart, const Vector3* points, int count, const Vector3& point);
    /// The spheres around each `kPointsPerGroup` consecutive points of `count` waypoints.
    static std::vector<PointGroup> GroupPoints(const Vector3* points, int count);
    /// Makes room for what the target search keeps of each waypoint of the road from one
    /// plan to the next (`blockPoints[b]`: the `pointCount` waypoints of block b, which
    /// starts at `blockStarts[b]`): whether the block before holds it too, and where its
    /// corridor was last found blocked. Plans whose `BlockPair` names its blocks by index
    /// then use it. A road with a short block keeps nothing.
    void PrepareWaypointMemory(const std::vector<Vector3>& blockStarts,
                               const std::vector<std::vector<Vector3>>& blockPoints, int pointCount);

    /// What the car controller tells the controller about its drivetrain.
    struct CarSignals {
        bool changingGear = false;
        bool cutGas = false;
        int direction = 1;              ///< 1 forward, -1 reverse
        float steeringDragMult = 0.0f;  ///< m/s² per degree (the balancing's)
        float steeringDragMax = 0.0f;   ///< m/s²
    };

    /// What the controller writes into the car in one physics step.
    struct CarFeed {
        float gasInput = 0.0f;
        float brakeInput = 0.0f;
        float aiTargetSteerAngle = 0.0f;  ///< degrees, positive to the right
        float steeringDrag = 0.0f;        ///< m/s² of backward acceleration
        Vector3 dragAcceleration{0.0f};   ///< the same as a world vector (acceleration mode)
        float turnRateFactor = 1.0f;
        Quaternion desiredRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 torque{0.0f};  ///< N·m, world space, force mode
    };

    AStarPathController();
    ~AStarPathController() override;

    /// Hands the car to the path controller (true) or back to its driver (false):
    /// self-drive mode, this component, and the handling asset (its own while
    /// active, the player's choice otherwise) follow.
    void SetAiActive(bool setActive);

    void Start() override;
    /// Plans and feeds the car once per physics step.
    void FixedUpdate() override;

    /// The car as it stands now, read from the car's objects and body.
    CarFrame ReadFrame() const;

    /// Measures the car from its corner points and sizes the candidate flags.
    void Measure(const CarFrame& frame, int blockPointCount);

    /// Steps 2 to 9 of a physics step: candidate filter, target choice,
    /// hysteresis, brake probe, speed plan and pedals, heading to the target.
    void PlanStep(const CarFrame& frame, const BlockPair& blocks, const IObstacleProbe& probe);
    /// What the car gets from the plan: pedals, steering angle, steering drag,
    /// and the heading torque for a step of `dt` seconds.
    CarFeed ComputeFeed(const CarFrame& frame, const CarSignals& signals, const IObstacleProbe& probe,
                        float dt) const;
    /// A step between two plans: the brake probe, the flank probes, the speed plan, pedals
    /// and heading as `PlanStep` works them out, toward the target of the last plan.
    void FollowPlan(const CarFrame& frame, const IObstacleProbe& probe);
    /// Whether this step plans anew (`PlanStep`) rather than following the last plan:
    /// every `planEverySteps` steps, and every step while traffic is within `crowdedRadius`.
    bool PlansThisStep(const CarFrame& frame, const IObstacleProbe& probe) const;
    /// `ComputeFeed` with the turn-rate probes' answer given: the distance from the
    /// start point to the nearest obstacle they met (infinity for none).
    CarFeed ComputeFeedWithObstacleReach(const CarFrame& frame, const CarSignals& signals, float obstacleReach,
                                         float dt) const;
    /// The turn-rate probes: the distance from the start point to the nearest obstacle met
    /// 40 m along the car's motion or its nose, or infinity.
    float TurnProbeReach(const CarFrame& frame, const IObstacleProbe& probe) const;

    /// Corridor check from the car along `direction` (unit) over `raycastDistance`:
    /// a ray from the centre point and one from each rear corner, so the corridor
    /// runs along both flanks of the car. `hitPoint` is the nearest hit.
    bool NearbyObstacles(const Vector3& direction, float raycastDistance, Vector3& hitPoint,
                         const CarFrame& frame, const IObstacleProbe& probe) const;
    /// Where a blocked corridor toward `direction` (unit) ends for the car's centre:
    /// the point of its centre line abreast of `hitPoint`.
    static Vector3 CorridorPointAbreast(const Vector3& hitPoint, const Vector3& direction,
                                        const CarFrame& frame);
    /// Whether to keep `previous` rather than switch to `current` (hysteresis).
    bool StayOnPreviousPoint(const Vector3& previous, const Vector3& current, const CarFrame& frame,
                             const IObstacleProbe& probe) const;
    /// Road progress of a point: length of the projection of (point − start) on the road direction.
    float RoadProgress(const Vector3& point, const CarFrame& frame) const;
    /// Unsigned angle in degrees between the car's forward and the direction
    /// from the start point to `point`, on the car's plane.
    static float AngleToPoint(const Vector3& point, const CarFrame& frame);

    /// Speed in km/h from which a car can still brake to `targetSpeed` km/h
    /// within `distance` m at `traction` g.
    static float BrakingSpeed(float targetSpeed, float distance, float traction);
    /// Throttle and brake for a planned speed ratio r = maximumSpeed / speed.
    static void Pedals(float ratio, float speed, float accelerationGain, float brakingGain, float& throttle,
                       float& brake);
    /// Damped torque turning a body toward `target` (frequency `f`, damping ratio `zeta`),
    /// scaled by the body's inertia.
    static Vector3 HeadingTorque(const Quaternion& target, const Quaternion& bodyRotation,
                                 const Vector3& angularVelocity, const Vector3& inertiaTensor,
                                 const Quaternion& inertiaTensorRotation, float f, float zeta);
    /// Rotation from `from` toward `to` by at most `maxDegrees`.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

    const PathControllerAiSettings* aiSettings = nullptr;
    HandlingModeSettings* handlingModeSettings = nullptr;  ///< handling used while the car drives itself
    const SceneNavigationPointsController* sceneNavigationPointsController = nullptr;
    const RoadBarrierTracer* roadBarriers =
        nullptr;  ///< the road's barriers for line-of-sight probes; may be null
    const ObstacleBoxSnapshot* obstacleBoxes =
        nullptr;                                ///< the traffic and race cars for probes; may be null
    Transform* RaycastStartPosition = nullptr;  ///< car centre point for probes and distances
    Transform* FLRay = nullptr;                 ///< corner points
    Transform* FRRay = nullptr;
    Transform* RLRay = nullptr;
    Transform* RRRay = nullptr;
    VDK_CarControllerV3* carController = nullptr;
    Vector3 targetPositionVector{0.0f};
    float targetSpeed = 0.0f;     ///< km/h of the obstacle in the way (1000 when none)
    float targetDistance = 0.0f;  ///< m to that obstacle (10000 when none)
    float maximumSpeed = 100.0f;  ///< km/h allowed now
    float throttleInput = 0.0f;
    float brakeInput = 0.0f;
    float targetSpeedMult = 1.0f;  ///< maximumSpeed / current speed
    float accelerationMult = 5.0f;
    float brakingMult = 5.0f;
    bool ignoreTraffic = false;  ///< skip the brake probe
    Vector3 dir{0.0f};           ///< unit vector from the car to the target
    float targetAngle = 0.0f;    ///< degrees between the car's forward and `dir`
    std::vector<int>
        isInFrontAndInRadius;            ///< candidate flags: the current block's waypoints, then the next's
    float carWidth = 2.1f;               ///< m
    float carLength = 4.9f;              ///< m
    float performanceMult = -1.0f;       ///< speed-cap factor; the cap applies only above 0
    float externalSpeedLimit = 0.0f;     ///< km/h, base of the speed cap
    Vector3 currentRoadDirection{0.0f};  ///< this block's start to the next block's start (not normalized)
    Vector3 previousTargetPoint{0.0f};
    bool hasPreviousPoint = false;
    bool isOnAiLayer = false;              ///< the bot's masks rather than the player's
    float forwardFilterDistance = 150.0f;  ///< m, candidate radius
    float brakeRayWidth = 0.0f;            ///< m
    /// Physics steps from one plan (target search and probes) to the next; 1 plans every step.
    int planEverySteps = 3;
    /// m: with traffic this near the car it plans every step, as the cars beside and
    /// just ahead of it change its choices from one step to the next.
    float crowdedRadius = 15.0f;
    /// m the flank probes reach out from the rear corners (and back at 45 degrees, 1.4 times as far).
    float flankProbeLength = 1.5f;
    /// Plans for which a waypoint's blocked corridor is taken as it was found rather than
    /// probed again, while it stays short of the best: the traffic that blocks it moves
    /// little in that time, and the target chosen is always one probed in this plan.
    /// 0 probes every corridor that may win, every plan.
    int blockedCorridorRecallPlans = 2;

    /// The last step's feed (read by tests and readouts).
    CarFeed lastFeed;
    /// Readouts of the last target choice: waypoints that passed the filters and could still beat the best
    /// found so far by their own progress, and those whose corridor was probed.
    int candidatesWeighed = 0;
    int candidatesProbed = 0;

private:
    enum class CorridorResult { Clear, Blocked, CannotWin };
    /// How far along the road a corridor toward `direction` can end: its rays start at
    /// the centre point and at the rear corners, `ahead` m before or `behind` m behind
    /// the centre point along the direction, and `along` is the share of the direction
    /// that runs along the road.
    struct CorridorReach {
        float along = 0.0f;
        float ahead = 0.0f;
        float behind = 0.0f;
        static CorridorReach Toward(const Vector3& direction, const CarFrame& frame, const Vector3& road);
        /// The most road progress (plus a rounding margin) of the corridor when its
        /// nearest hit is no farther than `hitDistance` m from its ray's origin.
        float Bound(float hitDistance) const;
    };
    /// The corridor check of the target choice: as `NearbyObstacles`, but it may stop
    /// early once the waypoint cannot reach more than `best` metres along the road.
    /// `hitDistance` is the distance (from its ray's origin) of the hit that blocked it, or
    /// that ruled it out.
    CorridorResult ProbeCorridor(const Vector3& direction, float raycastDistance, const CarFrame& frame,
                                 const IObstacleProbe& probe, float best, const CorridorReach& reach,
                                 Vector3& hitPoint, float& hitDistance) const;
    void ApplyFeed(const CarFeed& feed);
    /// Fills `groups_` from the road's blocks (left empty when a block is short).
    void GroupRoadPoints(const SceneNavigationPointsController& nav);
    /// The memory of waypoint `n` of a plan's blocks (as in the candidate flags), or null.
    struct WaypointMemory;
    WaypointMemory* MemoryOf(const BlockPair& blocks, int n);
    std::uint32_t CorridorMask() const;
    std::uint32_t TrafficMask() const;
    /// Share 0..1 of the brake-helper speed range reached.
    float BrakeHelperShare(float speed) const;
    void ChooseTarget(const CarFrame& frame, const BlockPair& blocks, const IObstacleProbe& probe);
    void ProbeBrake(const CarFrame& frame, const IObstacleProbe& probe);
    /// Step 5 and 6: the brake probe's width across the car's motion, then the probe.
    void ProbeBrakeAlongMotion(const CarFrame& frame, const IObstacleProbe& probe);
    /// Steps 7 to 9: the speed plan and pedals from the obstacle noted, and the heading to the target.
    void PlanSpeedAndHeading(const CarFrame& frame);
    /// The flank probes: which sides (`kRightFlank`, `kLeftFlank`) have traffic beside the
    /// car's rear, where a car being passed is still alongside.
    void ProbeFlanks(const CarFrame& frame, const IObstacleProbe& probe);

    std::unique_ptr<PhysicsObstacleProbe> probe_;  ///< the physics world's answers, made at start
    /// `GroupPoints` of every block of the road, block after block, made with the probe.
    std::vector<PointGroup> groups_;
    int groupsPerBlock_ = 0;

    static constexpr int kRightFlank = 1;
    static constexpr int kLeftFlank = 2;
    int flanksTaken_ = 0;                ///< the last flank probes' sides
    /// What the target search keeps of one waypoint of the road from plan to plan.
    struct WaypointMemory {
        Vector3 blockedAt{0.0f};           ///< the point of its corridor's centre line abreast of what blocked it
        int blockedPlan = -1;              ///< `plans_` when last found blocked; -1 when then clear
        bool heldByPreviousBlock = false;  ///< the block before holds this waypoint too
    };
    std::vector<WaypointMemory> memory_;  ///< every waypoint of every block, block after block
    int memoryBlocks_ = 0;                ///< blocks in `memory_`
    int memoryPointCount_ = 0;            ///< waypoints a block in `memory_`
    int plans_ = 0;                       ///< target choices made so far
    int stepsSincePlan_ = -1;            ///< -1 until the first plan
    int leaderBlock_ = -1;               ///< road block of the last target choice's waypoint (-1: none)
    int leaderPoint_ = -1;               ///< and its index in that block
    float obstacleReach_ = 0.0f;         ///< the last plan's `TurnProbeReach`
};

}  // namespace sr
