/*
 * Runs the rules of a two-car battle from the first standing to the result. Each frame Update
 * finds the road direction at the player and passes it to FrameUpdate, which refreshes leader and
 * gap, lets MatchTick drain the clock and hit points, and has CheckResult look for an ending.
 * Initialize supplies the cars and the crash listener, and StartMatch sets the clock going. Every
 * ending passes through EndRace, and isRaceActive is the flag that keeps it to one ending per
 * match.
 */
#include "race/HighwayBattleMatchController.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "ai/BotAiConfigManager.h"
#include "ai/SceneNavigationPointsController.h"
#include "freedrive/DrivingEventsManager.h"
#include "platform/core/Engine.h"
#include "race/HealthBarController.h"
#include "race/RaceResultController.h"

namespace sr {

HighwayBattleMatchController::Standing HighwayBattleMatchController::ComputeStanding(
    const Vector3& roadDirection, const Vector3& playerPosition, const Vector3& playerForward,
    const Vector3& opponentPosition) {
    const Vector3 toOpponent = opponentPosition - playerPosition;
    const float facing = glm::dot(roadDirection, playerForward);
    const float ahead = glm::dot(toOpponent, playerForward);
    Standing standing;
    // With the player facing along the road, an opponent behind the nose gives a negative `ahead`
    // and the player leads. Facing against it, an opponent in front of the nose is the one further
    // back on the road.
    standing.isPlayerLeading = facing > 0.0f ? ahead < 0.0f : ahead > 0.0f;
    // Dividing by the length lets the road direction come in at any scale: a gap of (3, 0, 40) on
    // a road of (0, 0, 2) gives 80 / 2 = 40 m, and the 3 m sideways do not count.
    const float roadLength = glm::length(roadDirection);
    // Length of the gap's projection on the road; no road direction, no gap.
    standing.distanceToOpponent =
        roadLength > 0.0f ? std::abs(glm::dot(toOpponent, roadDirection)) / roadLength : 0.0f;
    return standing;
}

void HighwayBattleMatchController::Initialize(Transform& player, Transform& opponent) {
    // Drops the earlier listener first, or a second call would leave two of them reporting each
    // crash.
    Unsubscribe();
    if (drivingEventsManager != nullptr) {
        crashSource_ = drivingEventsManager;
        crashSubscription_ =
            drivingEventsManager->EndRaceByCrash.AddListener([this] { OnPlayerCrashedCar(); });
    }
    playerCar = &player;
    opponentCar = &opponent;
    isRaceInitialized = true;
}

void HighwayBattleMatchController::StartMatch() {
    // BaseHP divides both bars' values, so it is reset together with the hit points.
    PlayerHP = OpponentHP = BaseHP = kBaseHP;
    matchTimeLeft = kMatchTime;
    if (healthBar != nullptr) {
        healthBar->UpdateInfo(matchTimeLeft, PlayerHP / BaseHP, OpponentHP / BaseHP);
        healthBar->DisplaySetActive(true);
    }
    isRaceActive = true;
}

void HighwayBattleMatchController::FrameUpdate(const Vector3& roadDirection, float dt) {
    // Runs before the battle too, so the gap can be read as soon as the cars are known.
    if (isRaceInitialized && playerCar != nullptr && opponentCar != nullptr) {
        const Standing standing = ComputeStanding(roadDirection, playerCar->position(), playerCar->forward(),
                                                  opponentCar->position());
        isPlayerLeading = standing.isPlayerLeading;
        distanceToOpponent = standing.distanceToOpponent;
    }
    if (!isRaceActive) return;
    MatchTick(dt);
    if (healthBar != nullptr) healthBar->UpdateInfo(matchTimeLeft, PlayerHP / BaseHP, OpponentHP / BaseHP);
    CheckResult();
}

void HighwayBattleMatchController::MatchTick(float dt) {
    matchTimeLeft -= dt;
    // Damage is a rate times the frame's time: 20 points per second over 0.05 s takes 1 point.
    // Without a configuration no hit points are lost.
    const float damage =
        BotAiConfig != nullptr ? BotAiConfig->DamagePerSecond(distanceToOpponent) * dt : 0.0f;
    if (isPlayerLeading) {
        OpponentHP -= damage;
    } else {
        PlayerHP -= damage;
    }
}

void HighwayBattleMatchController::CheckResult() {
    // The clock ends the battle at exactly 0, hit points only below 0. If both run out in one
    // frame, the leader wins on time.
    if (matchTimeLeft <= 0.0f) {
        EndRace(isPlayerLeading, false, BattleEnd::Timeout);
    } else if (OpponentHP < 0.0f) {
        EndRace(true, false, BattleEnd::OpponentHP);
    } else if (PlayerHP < 0.0f) {
        EndRace(false, false, BattleEnd::PlayerHP);
    }
}

void HighwayBattleMatchController::OnPlayerCrashedCar() {
    if (isRaceActive) EndRace(false, true, BattleEnd::Crash);
}

void HighwayBattleMatchController::PlayerEndRace() {
    if (isRaceActive) EndRace(false, false, BattleEnd::GiveUp);
}

void HighwayBattleMatchController::EndRace(bool isWin, bool byCrash, BattleEnd reason) {
    // Cleared before the calls below, so a crash or give-up arriving during them is ignored.
    isRaceActive = false;
    endedBy = reason;
    endTime = matchTimeLeft;
    // The score is final from here on: the overlay freezes at the score the results are given.
    if (drivingEventsManager != nullptr) drivingEventsManager->StopScoring();
    const int score = drivingEventsManager != nullptr ? drivingEventsManager->GetTotalScore() : 0;
    if (resultController != nullptr) resultController->EndRace(isWin, byCrash, score);
}

void HighwayBattleMatchController::Update() {
    Vector3 road(0.0f);
    if (sceneNavigationPointsController != nullptr && playerCar != nullptr) {
        const int block = sceneNavigationPointsController->FindCurrentPointBlockIndex(playerCar->position());
        // A negative index leaves the road at zero, which ComputeStanding turns into a gap of 0.
        if (block >= 0) sceneNavigationPointsController->DrawCurrentRoadDirection(block, road);
    }
    FrameUpdate(road, engine().time().deltaTime());
}

void HighwayBattleMatchController::OnDisable() { Unsubscribe(); }

void HighwayBattleMatchController::Unsubscribe() {
    // Uses the remembered source, because the public manager pointer may have been changed since
    // the listener was added.
    if (crashSource_ != nullptr) crashSource_->EndRaceByCrash.RemoveListener(crashSubscription_);
    crashSource_ = nullptr;
}

}  // namespace sr
