#include "freedrive/CloseCallController.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "ai/AStarPathController.h"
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
    auto counts = [&](const Vector3& origin, float length) {
        RaycastHit hit;
        if (!world->Raycast(origin, sideDirection, hit, length, static_cast<LayerMask>(trafficObstacles)))
            return false;
        const float trafficSpeed = hit.rigidbody != nullptr ? glm::length(hit.rigidbody->velocity()) : 0.0f;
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
