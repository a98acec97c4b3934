/*
 * Gathers a battle's figures frame by frame and writes them into a BattleChecks that the caller
 * owns. OnStart resets everything and takes the limits from the battle's road and tuning, so it
 * must run before OnFrame. Collisions reach a counter component on the bot's car between frames,
 * and OnEnd copies its count and the extremes into the result.
 */
#include "app/BattleChecksTally.h"

#include <algorithm>
#include <cmath>

#include "ai/AiPerformanceController.h"
#include "ai/BotAiConfigManager.h"
#include "app/RunningBattle.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/traffic/BuiltRoad.h"
#include "platform/traffic/TrackDefinition.h"
#include "race/HighwayBattleSessionController.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {

namespace {
/// How far beyond the barriers' inner faces or below the surface a car counts as off the road.
constexpr float kOffRoadMargin = 0.5f;
constexpr float kBelowRoad = -1.0f;
constexpr float kCountedCollisionSpeed = 3.0f;  ///< m/s, the car controller's own collision threshold
}  // namespace

/// Counts a car's collisions with traffic cars.
class TrafficCollisionCounter : public Component {
public:
    // Counts impacts, not cars: hitting the same car again counts again. The null test must come
    // before the layer is read.
    void OnCollisionEnter(const Collision& collision) override {
        if (collision.gameObject == nullptr || collision.gameObject->layer() != PhysicsLayers::kTraffic)
            return;
        if (glm::length(collision.relativeVelocity) < kCountedCollisionSpeed) return;
        ++count;
    }
    int count = 0;
};

void BattleChecksTally::OnStart(RunningBattle& battle) {
    checks_ = BattleChecks{};
    botCollisions_ = &battle.session().botCar->gameObject().AddComponent<TrafficCollisionCounter>();
    const auto& road = battle.track().road;
    // The road is measured from its centre line, hence the half. Four lanes of 3.5 m with a 2 m
    // shoulder would give 7 + 2 + 0.5 = 9.5 m to either side.
    halfRoad_ =
        0.5f * static_cast<float>(road.laneCount) * road.laneWidth + road.shoulderWidth + kOffRoadMargin;
    // The lead beyond which the balancing drags a leading bot.
    const BotAiConfigManager* tuning = battle.balancing().BotAiConfig;
    dragStart_ = tuning != nullptr ? tuning->MinDistanceToLead : 0.0f;
    // Starts far above any real height so that the first frame's value replaces it; if no frame
    // runs, this is what gets reported.
    lowest_ = 1e9f;
    widest_ = 0.0f;
    playerHint_ = botHint_ = -1;
}

void BattleChecksTally::CheckRoad(RunningBattle& battle, const VDK_CarControllerV3& car, int& hint) {
    const auto at = battle.road().roadPath.Project(car.transform().position(), hint);
    widest_ = std::max(widest_, std::fabs(at.lateral));
    lowest_ = std::min(lowest_, at.height);
    // `lateral` has a sign for the side, so its size is compared. The flag is never cleared during
    // a battle: one frame off the road is enough.
    if (std::fabs(at.lateral) > halfRoad_ || at.height < kBelowRoad) checks_.carLeftRoad = true;
}

bool BattleChecksTally::OnFrame(RunningBattle& battle) {
    HighwayBattleSessionController& session = battle.session();
    CheckRoad(battle, *session.playersCar, playerHint_);
    CheckRoad(battle, *session.botCar, botHint_);
    const AiPerformanceController& balancing = battle.balancing();
    // Time counts only while the bot leads by more than the start distance and its drag is really
    // on. Without a tuning the distance is 0, so any lead will do.
    if (balancing.dynamicAiPerformance && !balancing.isPlayerLeading &&
        balancing.distanceToOpponent > dragStart_ && session.botCar->SteeringDragMult > 0.0f) {
        checks_.botDragSeconds += battle.engine().time().deltaTime();
    }
    checks_.highestSteeringDrag = std::max(checks_.highestSteeringDrag, session.botCar->SteeringDrag);
    return true;
}

void BattleChecksTally::OnEnd(RunningBattle& battle) {
    checks_.botSeconds = battle.sceneTime();
    checks_.largestLateral = widest_;
    checks_.lowestHeight = lowest_;
    // Reads the counter on the bot's car, so the scene must still be loaded here.
    checks_.botCollisions = botCollisions_ != nullptr ? botCollisions_->count : 0;
}

}  // namespace sr
