#pragma once

#include <cstdint>
#include <string>

namespace sr {

/// What every headless battle ends with; tallies add their own figures beside it.
struct BattleOutcome {
    std::string track;
    std::uint64_t seed = 0;
    std::string playerCar;
    int playerPR = 0;
    std::string opponentCar;
    int opponentPR = 0;
    std::string result;     ///< "win", "lose" or "crash"; empty when the battle never ended
    std::string endedBy;    ///< "timeout", "opponent_hp", "player_hp", "crash" or "give_up"
    float timeLeft = 0.0f;  ///< s on the battle clock at the end
    float playerHP = 0.0f;  ///< battle hit points left
    float opponentHP = 0.0f;
    float distance = 0.0f;  ///< m the player's car drove
    int playerScore = 0;
    int closeCalls = 0;        ///< close calls scored
    int playerCollisions = 0;  ///< hits that cost the player's car health
    float simulated = 0.0f;    ///< s of game time from the scene's start to the end
    /// What the results paid (stored in the run's scratch save, as the game pays them).
    int rewardXp = 0;
    int rewardCash = 0;
    int rewardGems = 0;
};

}  // namespace sr
