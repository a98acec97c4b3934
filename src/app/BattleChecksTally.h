#pragma once

#include "app/BattleChecks.h"
#include "app/BattleObserver.h"

namespace sr {

class Component;
class VDK_CarControllerV3;

/// Keeps a battle's `BattleChecks`: the bot's collisions with traffic, how far
/// the cars strayed from the road, and the steering drag held on a leading bot.
class BattleChecksTally : public BattleObserver {
public:
    explicit BattleChecksTally(BattleChecks& checks) : checks_(checks) {}

    void OnStart(RunningBattle& battle) override;
    bool OnFrame(RunningBattle& battle) override;
    void OnEnd(RunningBattle& battle) override;

private:
    void CheckRoad(RunningBattle& battle, const VDK_CarControllerV3& car, int& hint);

    BattleChecks& checks_;
    class TrafficCollisionCounter* botCollisions_ = nullptr;
    float halfRoad_ = 0.0f;
    float dragStart_ = 0.0f;
    float lowest_ = 1e9f;
    float widest_ = 0.0f;
    int playerHint_ = -1;
    int botHint_ = -1;
};

}  // namespace sr
