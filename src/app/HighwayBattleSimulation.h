#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sr {

class BotAiConfigManager;
class Engine;
class HighwayBattleSessionController;
class WinrateDifficultyManager;

/// What one headless battle is asked to be.
struct SimBattleOptions {
    std::string track;                       ///< track name or battle scene name; empty: the first track
    std::optional<std::string> playerCar;    ///< none: the garage's current car
    int playerStage = 0;                     ///< uniform stage 0..3 of `playerCar`
    std::optional<std::string> opponentCar;  ///< none: the current rival
    int opponentStage = 0;
    std::optional<int> rival;  ///< rival 0..4 instead of the stored current rival
    std::uint64_t seed = 1;
};

/// The outcome of one headless battle.
struct SimBattleResult {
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
    int botCollisions = 0;     ///< the bot's collisions with traffic cars
    float simulated = 0.0f;    ///< s of game time from the scene's start to the end
    /// Checks of the run: a car beyond the barriers or below the road surface, and the deepest excursions.
    bool carLeftRoad = false;
    float largestLateral = 0.0f;  ///< m, largest distance of a car from the centre line
    float lowestHeight = 0.0f;    ///< m, lowest height of a car above the road surface
    float botSeconds = 0.0f;      ///< s the bot drove (for collisions per minute)
    /// Balancing seen at work: seconds the bot led by more than the drag's start distance with drag on.
    float botDragSeconds = 0.0f;
    float highestSteeringDrag = 0.0f;  ///< m/s², the largest steering drag applied to the bot
};

/// Runs highway battle scenes headless, as the game runs them, with the
/// player's car driving itself for the whole battle. The catalogue, the tracks
/// and their roads are loaded once; every battle has its own engine, so a seed
/// always gives the same battle.
class HighwayBattleSimulation {
public:
    /// Loads the authored data; null with `error` set on a malformed asset.
    /// `saveDir`: the save whose garage and rival the battles use when no car is
    /// named (read only, and only if a save exists there).
    static std::unique_ptr<HighwayBattleSimulation> Create(
        const std::optional<std::filesystem::path>& saveDir, std::string& error);
    ~HighwayBattleSimulation();

    /// Checks the options (unknown track or car, stage outside 0..3, rival outside 0..4).
    bool Validate(const SimBattleOptions& options, std::string& error) const;
    /// Called after every frame of a running battle; returning false stops the battle there.
    using FrameObserver = std::function<bool(Engine&, HighwayBattleSessionController&)>;

    /// Runs one battle; false with `error` set when it cannot be set up.
    bool Run(const SimBattleOptions& options, SimBattleResult& result, std::string& error,
             const FrameObserver& observer = {});

    /// The battle tuning the battles use (the built-in defaults until changed).
    BotAiConfigManager& botAiConfig();
    /// The win-rate state and the crash damage the battles use.
    WinrateDifficultyManager& winrateDifficulty();

    /// Names of the tracks, in their sorting order.
    std::vector<std::string> TrackNames() const;

private:
    struct Data;
    explicit HighwayBattleSimulation(std::unique_ptr<Data> data);
    std::unique_ptr<Data> data_;
};

/// The battle's JSON object with exactly the keys of the command line.
std::string SimBattleResultJson(const SimBattleResult& result);

}  // namespace sr
