#include "freedrive/CloseCallController.h"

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
    return impulse < kSmallestCountedImpulse ? 0 : impulse / kImpulsePerHitPoint;
}

void CloseCallController::ProcessSideRays(const SideRays& left, const SideRays& right, float carSpeed) {
    currentCarSpeed = carSpeed;
    const int kmh = static_cast<int>(carSpeed * kMetresPerSecondToKmh);
    if (StepPass(leftBankInProcess, left)) LeftCloseCall.Invoke(kmh);
    if (StepPass(rightBankInProcess, right)) RightCloseCall.Invoke(kmh);
}

void CloseCallController::ProcessCollision(float impulseMagnitude) {
    const int hit = HitValue(std::fabs(impulseMagnitude));
    if (hit == 0) return;
    CarCollision.Invoke(hit);
    leftBankInProcess = false;
    rightBankInProcess = false;
}

CloseCallController::SideRays CloseCallController::CastSide(const Vector3& sideDirection,
                                                            const Vector3& frontCorner,
                                                            const Vector3& rearCorner,
                                                            float frontCornerLocalX, float centreLocalX,
                                                            float playerSpeed) const {
    PhysicsWorld* world = PhysicsWorld::Find(engine());
    const Transform* centre = pathController->RaycastStartPosition;
    const auto mask = static_cast<LayerMask>(trafficObstacles);
    // The battle's box snapshot holds every traffic car as it stands this step, and a
    // ray against its boxes is far cheaper than the world's; elsewhere the world answers.
    const ObstacleBoxSnapshot* boxes = pathController->obstacleBoxes;
    const bool fromBoxes = boxes != nullptr && (mask & ~ObstacleBoxSnapshot::kLayers) == 0;
    auto counts = [&](const Vector3& origin, float length) {
        const Rigidbody* hitBody = nullptr;
        if (fromBoxes) {
            float distance = 0.0f;
            const ObstacleBoxSnapshot::Box* box = nullptr;
            if (!boxes->Raycast(origin, sideDirection, length, mask, nullptr, distance, box)) return false;
            hitBody = box->body;
        } else {
            RaycastHit hit;
            if (!world->Raycast(origin, sideDirection, hit, length, mask)) return false;
            hitBody = hit.rigidbody;
        }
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

void CloseCallController::FixedUpdate() {
    if (pathController == nullptr || pathController->carController == nullptr ||
        pathController->carController->rigid == nullptr || pathController->RaycastStartPosition == nullptr ||
        PhysicsWorld::Find(engine()) == nullptr) {
        return;
    }
    const AStarPathController& path = *pathController;
    const Transform& car = path.carController->transform();
    const float speed = glm::length(path.carController->rigid->velocity());
    const float centreX = car.InverseTransformPoint(path.RaycastStartPosition->position()).x;
    const Vector3 right = car.right();
    const SideRays left = CastSide(-right, path.FLRay->position(), path.RLRay->position(),
                                   car.InverseTransformPoint(path.FLRay->position()).x, centreX, speed);
    const SideRays rightRays = CastSide(right, path.FRRay->position(), path.RRRay->position(),
                                        car.InverseTransformPoint(path.FRRay->position()).x, centreX, speed);
    ProcessSideRays(left, rightRays, speed);
}

void CloseCallController::OnCollisionEnter(const Collision& collision) {
    ProcessCollision(glm::length(collision.impulse));
}

}  // namespace sr
