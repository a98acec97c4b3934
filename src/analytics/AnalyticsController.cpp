#include "analytics/AnalyticsController.h"

#include "platform/core/Log.h"
#include "platform/services/IAnalyticsService.h"
#include "platform/store/PrefStore.h"

namespace sr {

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
    initialized_ = true;
    if (AnalyticsInitialized.count() > 0) AnalyticsInitialized.Invoke();
}

}  // namespace sr
