/*
 * Keeps the player's running counts in the preference store and reports them when they reach a
 * milestone. Each method reads the old value, stores the new one, then tests the thresholds, so a
 * count advances whether or not an event follows.
 */
#include "analytics/UserFlowManager.h"

#include "analytics/AnalyticsThresholds.h"
#include "platform/core/Log.h"
#include "platform/services/IAnalyticsService.h"
#include "platform/services/IAttributionService.h"
#include "platform/store/PrefStore.h"

namespace sr {

void UserFlowManager::ProcessEvent(std::string_view eventName) {
    const int count = store_.GetInt(eventName, 0) + 1;
    store_.SetInt(eventName, count);
    // A milestone reached while the service is not collecting is not sent later, because the
    // stored count has already moved past it.
    if (AnalyticsThresholds::IsListed(ActionAmounts, count) && analytics_.IsCollecting())
        analytics_.DesignEvent(std::string(eventName) + ":" + std::to_string(count) + "_Times");
}

void UserFlowManager::AnyRaceStarted() {
    const int count = store_.GetInt(RaceLaunchKey, 0) + 1;
    store_.SetInt(RaceLaunchKey, count);
    if (!AnalyticsThresholds::IsListed(RacesStartedAmount, count)) return;
    attribution_.SendEvent(LevelAchievedEvent, {{"af_level", std::to_string(count)}});
    Log::Infof("race_launch {}", count);
}

void UserFlowManager::XPExchangeClicked(int rpBought) {
    const int before = store_.GetInt(RpExchangedKey, 0);
    const int after = before + rpBought;
    store_.SetInt(RpExchangedKey, after);
    // One purchase can pass several thresholds: a total going from 4 to 12 reports 5 and 10.
    AnalyticsThresholds::ForEachCrossed(XpExchangeAmounts, before, after, [&](int threshold) {
        analytics_.DesignEvent(std::string(RpExchangedKey) + ":" + std::to_string(threshold) + "_Times");
    });
}

}  // namespace sr
