/*
 * Hands the cars of a race their handicaps from the gap between them. Initialize must run first,
 * as it stores the cars, their path controllers and their power-to-weight ratios. After that,
 * Update measures the gap and balances the opponent, and the player's car too while it drives
 * itself. Initialize and SetIdleAi both leave dynamicAiPerformance off, so Update changes nothing
 * until it is switched on afterwards.
 */
#include "ai/AiPerformanceController.h"

#include <glm/geometric.hpp>

#include "ai/AStarPathController.h"
#include "ai/AiPerformanceBalance.h"
#include "ai/BotAiConfigManager.h"
#include "matchmaking/WinrateDifficultyManager.h"
#include "platform/core/Log.h"
#include "tuning/CarTuningController.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {

// One car's share of the balance: its path controller's traffic and speed plan,
// its own steering drag.
void ApplyBalance(const AiPerformanceBalance& balance, AStarPathController& driver, VDK_CarControllerV3& car) {
    driver.ignoreTraffic = balance.ignoreTraffic;
    car.SteeringDragMax = balance.steeringDragMax;
    car.SteeringDragMult = balance.steeringDragMult;
    driver.brakingMult = balance.brakingMult;
    driver.externalSpeedLimit = balance.externalSpeedLimit;
    driver.performanceMult = balance.performanceMult;
}

/// hp per kg of a car's applied setup, 0 without one.
float PowerToWeight(const VDK_CarControllerV3& car) {
    const CarTuningController* tuning = car.tuningController;
    if (tuning == nullptr || !tuning->setupState || tuning->setupState->Weight <= 0) return 0.0f;
    // Converting before dividing keeps the fraction: 300 hp over 1500 kg gives 0.2, which
    // whole-number division would cut to 0.
    return static_cast<float>(tuning->setupState->PeakPower) / static_cast<float>(tuning->setupState->Weight);
}
}  // namespace

void AiPerformanceController::Initialize(VDK_CarControllerV3& player, VDK_CarControllerV3& opponent,
                                         AStarPathController& playerAi, AStarPathController& botAi,
                                         float playerPR, float opponentPR) {
    Log::Info("Player PR " + std::to_string(static_cast<int>(playerPR)));
    Log::Info("Opponent PR " + std::to_string(static_cast<int>(opponentPR)));
    playerCar = &player;
    opponentCar = &opponent;
    playerAiController = &playerAi;
    botAiController = &botAi;
    if (winrateDifficultyManager != nullptr) {
        prBalance = tournamentActive ? winrateDifficultyManager->GetCurrentTournamentOpponentPrMult()
                                     : winrateDifficultyManager->GetCurrentOpponentPrMult();
    }
    // The cube widens small differences: a prBalance of 1.1 gives 1.331, and 0.9 gives 0.729.
    // Without a manager, prBalance keeps the value it had.
    angerMult = prBalance * prBalance * prBalance;
    // Both ratios are read once here, so a setup applied later counts only after another
    // Initialize.
    opponentPowerToWeight = PowerToWeight(opponent);
    playerPowerToWeight = PowerToWeight(player);
    opponentCar->ExternalSpeedMult = 1.0f;
    opponentLeadBalance = 0.0f;
    initialized = true;
    dynamicAiPerformance = false;
}

void AiPerformanceController::SetIdleAi(float idleSpeed) {
    // Has to be off, or the next Update would set performanceMult back to -1 and lift the speed
    // cap that the loop below puts on.
    dynamicAiPerformance = false;
    for (AStarPathController* path : {playerAiController, botAiController}) {
        if (path == nullptr) continue;
        path->externalSpeedLimit = idleSpeed;
        path->performanceMult = 1.0f;
    }
}

void AiPerformanceController::Update() {
    if (!initialized || !dynamicAiPerformance || BotAiConfig == nullptr) return;
    const Vector3 player = playerCar->transform().position();
    const Vector3 opponent = opponentCar->transform().position();
    isPlayerLeading =
        AiPerformanceBalance::IsPlayerLeading(player, playerCar->transform().forward(), opponent);
    // BalanceSelfDrivingPlayer reads this distance too, so it must be up to date before that call.
    distanceToOpponent = glm::length(opponent - player);

    const AiPerformanceBalance balance =
        AiPerformanceBalance::Compute(*BotAiConfig, isPlayerLeading, distanceToOpponent, playerCar->speed,
                                      opponentPowerToWeight);
    ApplyBalance(balance, *botAiController, *opponentCar);
    BalanceSelfDrivingPlayer();
}

void AiPerformanceController::BalanceSelfDrivingPlayer() {
    // A player at the wheel has switched the path controller off; then the car is theirs alone.
    if (playerAiController == nullptr || !playerAiController->enabled()) return;
    // Mirrored: the bot leads when the player's car lies behind the bot's nose.
    const bool botLeads = AiPerformanceBalance::IsPlayerLeading(
        opponentCar->transform().position(), opponentCar->transform().forward(), playerCar->transform().position());
    // The roles are swapped: the opponent's speed sets the limit and the player's ratio the drag
    // maximum. When botLeads is false and the gap exceeds MinDistanceToLead, it is the player's
    // car that gets the drag.
    const AiPerformanceBalance balance = AiPerformanceBalance::Compute(
        *BotAiConfig, botLeads, distanceToOpponent, opponentCar->speed, playerPowerToWeight);
    ApplyBalance(balance, *playerAiController, *playerCar);
}

}  // namespace sr
