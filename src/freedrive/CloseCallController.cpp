#include "freedrive/CloseCallController.h"

#include <cmath>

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

}  // namespace sr
