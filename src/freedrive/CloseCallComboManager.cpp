/*
 * Scores the close calls and collisions reported by the controller's response lists, adding points
 * through the driving events manager and pushing messages to an optional display. Two timers
 * advanced by Tick decide whether a close call chains, whether a recent hit blocks it, and whether
 * hits merge into one message.
 */
#include "freedrive/CloseCallComboManager.h"

#include "freedrive/CloseCallController.h"
#include "freedrive/DrivingEventsManager.h"
#include "freedrive/GameplayEventsDisplay.h"

namespace sr {

CloseCallComboManager::CloseCallComboManager(DrivingEventsManager& drivingEvents,
                                             CloseCallController* closeCalls, GameplayEventsDisplay* display,
                                             float closeCallPointsMult)
    : pointsMult(closeCallPointsMult),
      drivingEventsManager(&drivingEvents),
      closeCallController(closeCalls),
      eventsDisplay(display) {
    if (closeCallController == nullptr) return;
    // The callbacks capture this object, so their ids are kept for Cleanup, which the destructor
    // runs.
    rightId_ = closeCallController->RightCloseCall.AddListener([this](int kmh) { OnCloseCall(kmh); });
    leftId_ = closeCallController->LeftCloseCall.AddListener([this](int kmh) { OnCloseCall(kmh); });
    collisionId_ = closeCallController->CarCollision.AddListener([this](int hit) { OnCarCollision(hit); });
}

CloseCallComboManager::~CloseCallComboManager() { Cleanup(); }

void CloseCallComboManager::Cleanup() {
    if (closeCallController == nullptr) return;
    closeCallController->RightCloseCall.RemoveListener(rightId_);
    closeCallController->LeftCloseCall.RemoveListener(leftId_);
    closeCallController->CarCollision.RemoveListener(collisionId_);
    // With the pointer cleared, the destructor's Cleanup returns early after an explicit one.
    closeCallController = nullptr;
}

void CloseCallComboManager::Tick(float dt) {
    timeSinceLastCloseCall += dt;
    timeSinceLastCollision += dt;
    if (timeSinceLastCloseCall > kComboWindow) currentCombo = 1.0f;
}

void CloseCallComboManager::OnCloseCall(int speedKmh) {
    // The collision timer starts at zero, so the block also covers the first 2 s after
    // construction.
    if (stopped || timeSinceLastCollision < kNoCloseCallAfterHit) return;
    float mult = currentCombo;
    if (timeSinceLastCloseCall < kComboWindow) {
        mult += 0.1f;
        currentCombo = mult;
    }
    timeSinceLastCloseCall = 0.0f;
    ++closeCallsScored;
    // Both casts drop fractions: with pointsMult 1 and a combo of 1.1, 100 km/h gives 100 base
    // points and 110 added.
    const int points = static_cast<int>(pointsMult * static_cast<float>(speedKmh));
    const int added = static_cast<int>(mult * static_cast<float>(points));
    drivingEventsManager->AddPoints(added);
    if (eventsDisplay == nullptr) return;
    if (mult > 1.0f) {
        eventsDisplay->PushNewMessage("Close Call ", " ", mult, added);
    } else {
        eventsDisplay->PushNewMessage("Close Call +", points);
    }
}

void CloseCallComboManager::OnCarCollision(int hit) {
    if (stopped) return;
    const int damage = drivingEventsManager->CollisionDamage(hit);
    ++hitsTaken;
    // The window restarts at every hit, so hits 0.2 s apart keep summing however long the burst
    // lasts.
    if (timeSinceLastCollision < kHitBurstWindow) {
        cumulativeHitDamage += damage;
        if (eventsDisplay != nullptr)
            eventsDisplay->PushNewMessageCumulative("Hit damage ", cumulativeHitDamage);
    } else {
        cumulativeHitDamage = damage;
        if (eventsDisplay != nullptr) eventsDisplay->PushNewMessage("Hit damage ", damage);
    }
    timeSinceLastCollision = 0.0f;
    currentCombo = 1.0f;
}

}  // namespace sr
