#pragma once

#include "platform/core/Component.h"

namespace sr {

class AStarPathController;
class BotAiConfigManager;
class HighwayBattleMatchController;
class VDK_CarControllerV3;
class WinrateDifficultyManager;

/// The battle's bot balancing: before the start it holds both cars to one
/// cruising speed; once the battle runs it adjusts the bot's path controller
/// every frame by who leads (see `AiPerformanceBalance`). The bot's engine is
/// never changed. While the player's car drives itself after the start (the
/// headless battles that measure the game's balance), it gets the same rule
/// from its own side, so the stand-in for the player is a bot of equal skill and
/// a car against itself is an even match.
class AiPerformanceController : public Component {
public:
    /// Called once by the session after both cars are spawned.
    void Initialize(VDK_CarControllerV3& player, VDK_CarControllerV3& opponent, AStarPathController& playerAi,
                    AStarPathController& botAi, float playerPR, float opponentPR);
    /// Both cars plan at most `idleSpeed` km/h (the pre-battle cruise).
    void SetIdleAi(float idleSpeed);

    void Update() override;

    BotAiConfigManager* BotAiConfig = nullptr;
    HighwayBattleMatchController* battleController = nullptr;
    WinrateDifficultyManager* winrateDifficultyManager = nullptr;
    bool tournamentActive = false;  ///< a tournament battle: its own opponent multiplier
    VDK_CarControllerV3* playerCar = nullptr;
    VDK_CarControllerV3* opponentCar = nullptr;
    AStarPathController* playerAiController = nullptr;
    AStarPathController* botAiController = nullptr;
    bool isPlayerLeading = false;
    float distanceToOpponent = 0.0f;  ///< m, straight line
    bool initialized = false;
    bool dynamicAiPerformance = false;
    float opponentLeadBalance = 0.0f;
    /// hp per kg of the bot's car as tuned (0 when its setup is not known); sets how hard
    /// the steering drag may hold it back.
    float opponentPowerToWeight = 0.0f;
    float playerPowerToWeight = 0.0f;  ///< the same for the player's car, for its stand-in's balance
    float prBalance = 1.0f;  ///< diagnostic: the win-rate state's opponent multiplier
    float angerMult = 1.0f;  ///< diagnostic: prBalance cubed

private:
    /// The bot's rule for the player's car while its path controller drives it.
    void BalanceSelfDrivingPlayer();
};

}  // namespace sr
