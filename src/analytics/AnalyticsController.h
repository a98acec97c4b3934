#pragma once

#include <memory>

#include "analytics/CarsExplorationManager.h"
#include "analytics/RacingProgressManager.h"
#include "analytics/ResourceFlowManager.h"
#include "platform/core/Component.h"
#include "platform/core/Notification.h"

namespace sr {

class AnalyticsReporter;
class IAnalyticsService;
class PrefStore;
class UserFlowManager;
struct AdImpression;

/// The game's one analytics component. Started by the ads controller once the
/// ad SDK is ready; creates the resource-flow, cars-exploration and
/// racing-progress managers and raises `AnalyticsInitialized` when the
/// analytics SDK is ready. Kept across scene loads so every scene can report
/// through it. Whether anything is written or sent is the player's consent,
/// passed in by the boot and by the privacy choice in the settings.
///
/// There is no static instance: several games can run side by side on
/// threads (`sim battles --jobs`); the game's assets hand it to whoever reports.
class AnalyticsController : public Component {
public:
    /// Store key of the A/B test group, sent as custom dimension 1.
    static constexpr const char* AbIndexKey = "abindex";
    static constexpr const char* DefaultAbIndex = "A";

    /// The SDK, the store, the user-flow asset and the reporter that hands the
    /// game's reports to this controller while it lives.
    void Configure(IAnalyticsService* service, PrefStore* store, UserFlowManager* userFlow,
                   AnalyticsReporter* reporter);

    /// Created when the SDK starts; null before.
    std::unique_ptr<ResourceFlowManager> ResourceFlow;
    std::unique_ptr<CarsExplorationManager> CarsExploration;
    std::unique_ptr<RacingProgressManager> RacingProgress;
    /// The user-flow data asset, set in the scene.
    UserFlowManager* UserFlow = nullptr;

    /// Raised once the analytics SDK is initialized.
    Notification<> AnalyticsInitialized;

    /// Initializes the analytics SDK; when it is ready sets custom dimension 1
    /// to the stored A/B group, creates the managers and raises `AnalyticsInitialized`.
    void ManualAwake();
    bool IsInitialized() const { return initialized_; }

    /// The player's consent for analytics: without it nothing is written or sent.
    void SetConsentGiven(bool given);
    /// One paid ad impression ("ad_impression"), reported by the ads controller.
    void ReportAdImpression(const AdImpression& impression);

    void Update() override;
    void OnDestroy() override;

private:
    void OnSdkReady();

    IAnalyticsService* service_ = nullptr;
    PrefStore* store_ = nullptr;
    AnalyticsReporter* reporter_ = nullptr;
    bool awake_ = false;
    bool initialized_ = false;
};

}  // namespace sr
