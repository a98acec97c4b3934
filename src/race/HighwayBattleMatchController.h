#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/ResponseList.h"

namespace sr {

class BotAiConfigManager;
class DrivingEventsManager;
class HealthBarController;
class RaceResultController;
class SceneNavigationPointsController;

/// How a battle ended (for diagnostics and the simulation's summary).
enum class BattleEnd { None, Timeout, OpponentHP, PlayerHP, Crash, GiveUp };

/// The rules of a highway battle. Both cars start with 1000 hit points and a
/// 99 s clock; every second the car behind loses hit points growing with the
/// gap along the road. The battle ends when the clock runs out (the leader
/// wins), when a car's hit points drop below zero, when the player wrecks the
/// car, or when the player gives up. The result goes to the result controller once.
class HighwayBattleMatchController : public Component {
public:
    static constexpr float kBaseHP = 1000.0f;
    static constexpr float kMatchTime = 99.0f;  ///< s

    /// Leader and gap of the two cars. The road direction decides who is ahead
    /// when the player faces along the road; facing against it, the test flips,
    /// so a player turned around is still judged by the road.
    struct Standing {
        bool isPlayerLeading = false;
        float distanceToOpponent = 0.0f;  ///< m along the road
    };
    static Standing ComputeStanding(const Vector3& roadDirection, const Vector3& playerPosition,
                                    const Vector3& playerForward, const Vector3& opponentPosition);

    /// Starts following the two cars (the clock does not run yet).
    void Initialize(Transform& player, Transform& opponent);
    /// The battle starts: full hit points, full clock, bar shown.
    void StartMatch();
    float GetDistanceToOpponent() const { return distanceToOpponent; }
    /// The player gives up: a loss, if the battle is running.
    void PlayerEndRace();
    /// The player's car is wrecked: a crash, if the battle is running.
    void OnPlayerCrashedCar();

    /// One frame of the rules with the road direction at the player: leader
    /// and distance, then, while the battle runs, the clock, damage, bar and result.
    void FrameUpdate(const Vector3& roadDirection, float dt);
    /// Clock and damage of one frame.
    void MatchTick(float dt);
    /// Ends the battle when a rule says so, in the order: clock, opponent's
    /// hit points, player's hit points.
    void CheckResult();

    /// Every frame: the rules with the road direction at the player from the navigation points.
    void Update() override;
    void OnDisable() override;

    BotAiConfigManager* BotAiConfig = nullptr;
    SceneNavigationPointsController* sceneNavigationPointsController = nullptr;
    HealthBarController* healthBar = nullptr;
    RaceResultController* resultController = nullptr;
    DrivingEventsManager* drivingEventsManager = nullptr;
    float PlayerHP = kBaseHP;
    float OpponentHP = kBaseHP;
    float BaseHP = kBaseHP;
    float matchTimeLeft = kMatchTime;
    bool isRaceActive = false;
    bool isRaceInitialized = false;
    bool isPlayerLeading = false;
    float distanceToOpponent = 0.0f;
    Transform* playerCar = nullptr;
    Transform* opponentCar = nullptr;

    BattleEnd endedBy = BattleEnd::None;  ///< why the battle ended
    float endTime = 0.0f;                 ///< matchTimeLeft when it ended

private:
    void EndRace(bool isWin, bool byCrash, BattleEnd reason);
    void Unsubscribe();

    ResponseList<>::Id crashSubscription_ = 0;
    DrivingEventsManager* crashSource_ = nullptr;
};

}  // namespace sr
