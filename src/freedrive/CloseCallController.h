#pragma once

#include <cstdint>
#include <vector>

#include "ai/ObstacleBoxSnapshot.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/ResponseList.h"

namespace sr {

class AStarPathController;

/// Watches the player's car for close calls: overtaking a slower traffic car
/// within `closeCallDistance` of the car's side. On each side a pass begins
/// when the front and centre side rays reach a slower traffic car and ends
/// when the centre ray loses it; it scores when the rear ray still reaches it
/// at that moment. Hard collisions are reported as hit values and cancel the
/// passes under way.
class CloseCallController : public Component {
public:
    /// What the three side rays of one side report in one physics step. A ray
    /// counts only when it reaches a traffic car slower than 0.9 × the player's speed.
    struct SideRays {
        bool front = false;
        bool centre = false;
        bool rear = false;
    };

    /// Advances one side's pass by one step; true when it ends in a close call.
    static bool StepPass(bool& bankInProcess, const SideRays& rays);
    /// Whether a ray hit on a traffic car moving at `trafficSpeed` counts for a
    /// player moving at `playerSpeed` (same units).
    static bool CountsForCloseCall(float trafficSpeed, float playerSpeed) {
        return trafficSpeed < 0.9f * playerSpeed;
    }
    /// Hit value of a collision impulse (N·s): 0 below 1000, else impulse / 500.
    static int HitValue(float impulseMagnitude);

    /// One physics step's ray results for both sides, with the car's speed in m/s.
    void ProcessSideRays(const SideRays& left, const SideRays& right, float carSpeed);
    /// A collision of the player's car with this impulse magnitude.
    void ProcessCollision(float impulseMagnitude);

    /// Casts the side rays of both sides against traffic (every physics step).
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    ResponseList<int> RightCloseCall;  ///< speed in km/h at the moment of the pass
    ResponseList<int> LeftCloseCall;
    ResponseList<int> CarCollision;  ///< hit value

    AStarPathController* pathController = nullptr;  ///< corner points and the car
    int trafficObstacles = 0;                       ///< layer mask of traffic cars
    float closeCallDistance = 2.0f;                 ///< m beyond the car's side
    bool rightBankInProcess = false;
    bool leftBankInProcess = false;
    float currentCarSpeed = 0.0f;  ///< m/s

private:
    /// One side's three rays: `sideDirection` is the car's right (+1) or left (−1).
    /// `nearby` holds the snapshot's boxes the rays may reach, or is null (the world answers).
    SideRays CastSide(const Vector3& sideDirection, const Vector3& frontCorner, const Vector3& rearCorner,
                      float frontCornerLocalX, float centreLocalX, float playerSpeed,
                      const ObstacleBoxSnapshot::Rows* nearby) const;
    /// The snapshot's boxes the six side rays of this step may reach (in `nearbyRows_`),
    /// or null when the rays must ask the physics world.
    const ObstacleBoxSnapshot::Rows* GatherNearby(const Vector3& right, const Vector3& frontLeft,
                                                   const Vector3& rearLeft, const Vector3& frontRight,
                                                   const Vector3& rearRight, float frontLeftX, float frontRightX,
                                                   float centreX);

    std::vector<std::uint32_t> nearby_;     ///< scratch: the boxes within reach of this step's rays
    ObstacleBoxSnapshot::Rows nearbyRows_;  ///< scratch: the same four to a row
};

}  // namespace sr
