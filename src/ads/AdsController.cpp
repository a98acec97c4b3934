#include "ads/AdsController.h"

#include "analytics/AnalyticsController.h"
#include "platform/core/Log.h"
#include "platform/services/IAdMediationService.h"

namespace sr {

void AdsController::ManualAwake(bool consetGiven) {
    if (awake_) return;
    awake_ = true;
    isConsentGiven_ = consetGiven;
    if (gameObject().transform().parent() == nullptr) GameObject::DontDestroyOnLoad(gameObject());
    if (service_ == nullptr) {
        Log::Error("AdsController: no ad mediation service; ads and analytics cannot start");
        return;
    }
    service_->SetSdkKey(sdkKey_);
    service_->Initialize([this] { OnSdkInitialized(); });
}

void AdsController::OnSdkInitialized() {
    sdkInitialized_ = true;
    service_->SetHasUserConsent(isConsentGiven_);
    if (analyticsController_ != nullptr) analyticsController_->ManualAwake();
}

}  // namespace sr
