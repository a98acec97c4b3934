/*
 * Detects close calls and counted hits for the path controller's car. Each physics step,
 * FixedUpdate measures the car, gathers the traffic boxes in reach if a snapshot can be used,
 * casts front, centre and rear rays on both sides, and feeds the results to one flag per side that
 * tracks a pass in progress. Collisions take a separate path from impulse to hit value; a counted
 * hit clears both flags, so the pass it interrupts is not reported.
 */
#include "freedrive/CloseCallController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "ai/AStarPathController.h"
#include "ai/ObstacleBoxSnapshot.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {
constexpr float kMetresPerSecondToKmh = 3.6f;
constexpr int kSmallestCountedImpulse = 1000;
constexpr int kImpulsePerHitPoint = 500;
}  // namespace

// Follows one side's pass across steps: front and centre hitting together set the flag, and the
// first later step with the centre free clears it and gives the verdict. Front and centre in step
// 1, centre and rear in step 2, then rear alone in step 3 make step 3 return true.
bool CloseCallController::StepPass(bool& bankInProcess, const SideRays& rays) {
    if (rays.front && rays.centre && !bankInProcess) bankInProcess = true;
    if (bankInProcess && !rays.centre) {
        // The car is past the centre ray: a close call if the rear ray still has it.
        bankInProcess = false;
        return rays.rear;
    }
    return false;
}

int CloseCallController::HitValue(float impulseMagnitude) {
    const int impulse = static_cast<int>(impulseMagnitude);
    // Integer division after the threshold: 999 gives 0, 1000 gives 2 and 1700 gives 3, so a
    // counted hit is worth at least 2.
    return impulse < kSmallestCountedImpulse ? 0 : impulse / kImpulsePerHitPoint;
}

void CloseCallController::ProcessSideRays(const SideRays& left, const SideRays& right, float carSpeed) {
    currentCarSpeed = carSpeed;
    // The fraction is dropped: 28 m/s is 100.8 km/h and is reported as 100.
    const int kmh = static_cast<int>(carSpeed * kMetresPerSecondToKmh);
    if (StepPass(leftBankInProcess, left)) LeftCloseCall.Invoke(kmh);
    if (StepPass(rightBankInProcess, right)) RightCloseCall.Invoke(kmh);
}

void CloseCallController::ProcessCollision(float impulseMagnitude) {
    const int hit = HitValue(std::fabs(impulseMagnitude));
    // A touch below the threshold is not reported and leaves a pass in progress untouched.
    if (hit == 0) return;
    CarCollision.Invoke(hit);
    // After a counted hit, a side needs its front and centre rays to hit together again before it
    // can report a close call.
    leftBankInProcess = false;
    rightBankInProcess = false;
}

// A ray reads as true only if it hits something and CountsForCloseCall accepts the two speeds, so
// an obstacle rejected for its speed looks like a free ray.
CloseCallController::SideRays CloseCallController::CastSide(const Vector3& sideDirection,
                                                            const Vector3& frontCorner,
                                                            const Vector3& rearCorner,
                                                            float frontCornerLocalX, float centreLocalX,
                                                            float playerSpeed,
                                                            const ObstacleBoxSnapshot::Rows* nearby) const {
    PhysicsWorld* world = PhysicsWorld::Find(engine());
    const Transform* centre = pathController->RaycastStartPosition;
    const auto mask = static_cast<LayerMask>(trafficObstacles);
    const ObstacleBoxSnapshot* boxes = pathController->obstacleBoxes;
    auto counts = [&](const Vector3& origin, float length) {
        const Rigidbody* hitBody = nullptr;
        // Rows are passed only when GatherNearby found a snapshot, so `boxes` is set on this
        // branch. An empty list means nothing is in reach, and the cast is skipped.
        if (nearby != nullptr) {
            float distance = 0.0f;
            const ObstacleBoxSnapshot::Box* box = nullptr;
            if (nearby->empty() || !boxes->Raycast(origin, sideDirection, length, mask, nullptr, *nearby, distance, box))
                return false;
            hitBody = box->body;
        } else {
            RaycastHit hit;
            if (!world->Raycast(origin, sideDirection, hit, length, mask)) return false;
            hitBody = hit.rigidbody;
        }
        // An obstacle without a rigidbody enters the check as standing still.
        const float trafficSpeed = hitBody != nullptr ? glm::length(hitBody->velocity()) : 0.0f;
        return CountsForCloseCall(trafficSpeed, playerSpeed);
    };
    SideRays rays;
    rays.front = counts(frontCorner, closeCallDistance);
    // The centre ray reaches as far out as the corner rays do.
    rays.centre = counts(centre->position(), closeCallDistance + std::fabs(frontCornerLocalX - centreLocalX));
    rays.rear = counts(rearCorner, closeCallDistance);
    return rays;
}

const ObstacleBoxSnapshot::Rows* CloseCallController::GatherNearby(const Vector3& right, const Vector3& frontLeft,
                                                                    const Vector3& rearLeft, const Vector3& frontRight,
                                                                    const Vector3& rearRight, float frontLeftX,
                                                                    float frontRightX, float centreX) {
    // The battle's box snapshot holds every traffic car as it stands this step, and a
    // ray against its boxes is far cheaper than the world's; elsewhere the world answers.
    const ObstacleBoxSnapshot* boxes = pathController->obstacleBoxes;
    // Null sends CastSide to the physics world, also when the obstacle mask names a layer outside
    // the snapshot's kLayers.
    if (boxes == nullptr || (static_cast<LayerMask>(trafficObstacles) & ~ObstacleBoxSnapshot::kLayers) != 0) return nullptr;
    // Every ray lies inside a sphere around the centre ray's start that holds both ends of
    // each: only the boxes that may touch that sphere can be hit, and most steps there are none.
    const Vector3 centre = pathController->RaycastStartPosition->position();
    float radius2 = 0.0f;
    auto hold = [&](const Vector3& origin, const Vector3& direction, float length) {
        const Vector3 near = origin - centre, far = near + direction * length;
        // A sphere holding both ends of a ray holds all of it. An origin 2 m ahead of the centre
        // with a 1 m sideways ray gives squares 4 and 5, so a radius of about 2.24 m.
        radius2 = std::max({radius2, glm::dot(near, near), glm::dot(far, far)});
    };
    hold(frontLeft, -right, closeCallDistance);
    hold(rearLeft, -right, closeCallDistance);
    hold(centre, -right, closeCallDistance + std::fabs(frontLeftX - centreX));
    hold(frontRight, right, closeCallDistance);
    hold(rearRight, right, closeCallDistance);
    hold(centre, right, closeCallDistance + std::fabs(frontRightX - centreX));
    // Keeps a box that only just touches a ray's far end from being lost to rounding.
    constexpr float kRoundingMargin = 0.01f;  // m
    // Room for every box at once, so the list grows only when the snapshot does.
    if (nearby_.capacity() < boxes->boxes().size()) nearby_.reserve(boxes->boxes().size());
    if (nearbyRows_.capacity() < boxes->rows().size()) nearbyRows_.reserve(boxes->rows().size());
    boxes->Gather(centre, std::sqrt(radius2) + kRoundingMargin, nullptr, nearby_);
    boxes->RowsOf(nearby_, nearbyRows_);
    // This points to a member buffer that the next gathering refills, so the rows serve the
    // current step only.
    return &nearbyRows_;
}

void CloseCallController::FixedUpdate() {
    // CastSide uses the ray start and the world without checking them, so the step ends here when
    // one is missing.
    if (pathController == nullptr || pathController->carController == nullptr ||
        pathController->carController->rigid == nullptr || pathController->RaycastStartPosition == nullptr ||
        PhysicsWorld::Find(engine()) == nullptr) {
        return;
    }
    const AStarPathController& path = *pathController;
    const Transform& car = path.carController->transform();
    const float speed = glm::length(path.carController->rigid->velocity());
    // Sideways offsets are taken in the car's own frame, so its heading in the world does not
    // affect the ray lengths.
    const float centreX = car.InverseTransformPoint(path.RaycastStartPosition->position()).x;
    const Vector3 right = car.right();
    const Vector3 frontLeft = path.FLRay->position(), rearLeft = path.RLRay->position();
    const Vector3 frontRight = path.FRRay->position(), rearRight = path.RRRay->position();
    const float frontLeftX = car.InverseTransformPoint(frontLeft).x;
    const float frontRightX = car.InverseTransformPoint(frontRight).x;
    // Gathered once for both sides, so six rays share one search.
    const ObstacleBoxSnapshot::Rows* nearby = GatherNearby(right, frontLeft, rearLeft, frontRight, rearRight,
                                                            frontLeftX, frontRightX, centreX);
    const SideRays left = CastSide(-right, frontLeft, rearLeft, frontLeftX, centreX, speed, nearby);
    const SideRays rightRays = CastSide(right, frontRight, rearRight, frontRightX, centreX, speed, nearby);
    ProcessSideRays(left, rightRays, speed);
}

void CloseCallController::OnCollisionEnter(const Collision& collision) {
    // Only the size of the impulse counts; its direction is dropped.
    ProcessCollision(glm::length(collision.impulse));
}

}  // namespace sr
