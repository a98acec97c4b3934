/*
 * Starts the analytics service and, from its ready callback, builds the three managers that turn
 * game reports into events. Configure has to run before ManualAwake, which needs both the service
 * and the store. Until the callback arrives initialized_ stays false, and ad impressions and frame
 * updates are dropped.
 */
#include "analytics/AnalyticsController.h"

#include "analytics/AnalyticsReporter.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/IAnalyticsService.h"
#include "platform/store/PrefStore.h"

namespace sr {

void AnalyticsController::Configure(IAnalyticsService* service, PrefStore* store, UserFlowManager* userFlow,
                                    AnalyticsReporter* reporter) {
    service_ = service;
    store_ = store;
    UserFlow = userFlow;
    reporter_ = reporter;
    if (reporter_ != nullptr) reporter_->SetController(this);
}

void AnalyticsController::OnDestroy() {
    // The reporter may have been handed to another controller meanwhile, so the link is cleared
    // only while it still points here; otherwise the newer controller would be cut off.
    if (reporter_ != nullptr && reporter_->controller() == this) reporter_->SetController(nullptr);
}

void AnalyticsController::ManualAwake() {
    if (awake_) return;
    awake_ = true;
    if (gameObject().transform().parent() == nullptr) GameObject::DontDestroyOnLoad(gameObject());
    if (service_ == nullptr || store_ == nullptr) {
        Log::Error("AnalyticsController: no analytics service or store; analytics cannot start");
        return;
    }
    service_->Initialize([this] { OnSdkReady(); });
}

void AnalyticsController::OnSdkReady() {
    service_->SetCustomDimension01(store_->GetString(AbIndexKey, DefaultAbIndex));
    ResourceFlow = std::make_unique<ResourceFlowManager>(*service_);
    CarsExploration = std::make_unique<CarsExplorationManager>(*service_);
    RacingProgress = std::make_unique<RacingProgressManager>(*service_);
    // Set after the managers exist and before the notification: AnalyticsReporter dereferences
    // them once IsInitialized() is true, and a listener may report at once.
    initialized_ = true;
    if (AnalyticsInitialized.count() > 0) AnalyticsInitialized.Invoke();
}

void AnalyticsController::SetConsentGiven(bool given) {
    if (service_ != nullptr) service_->SetConsent(given);
}

void AnalyticsController::ReportAdImpression(const AdImpression& impression) {
    if (initialized_) service_->AdImpressionEvent(impression);
}

void AnalyticsController::Update() {
    if (initialized_) service_->Update(engine().time().unscaledTimeMicros());
}

}  // namespace sr
