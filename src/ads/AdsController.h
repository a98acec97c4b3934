#pragma once

#include <string>

#include "platform/core/Component.h"

namespace sr {

class AnalyticsController;
class IAdMediationService;

/// The bridge to the ad mediation SDK. This part starts it after the player's
/// consent decision and then starts analytics; loading and showing ads come
/// with the ad placements. Kept across scene loads.
class AdsController : public Component {
public:
    void Configure(IAdMediationService* service, AnalyticsController* analyticsController,
                   std::string sdkKey) {
        service_ = service;
        analyticsController_ = analyticsController;
        sdkKey_ = std::move(sdkKey);
    }

    /// Called once by the boot after the consent step: keeps the object across
    /// loads, sets the SDK key and initializes the SDK. When it is ready, the
    /// consent flag goes to the SDK and analytics starts.
    void ManualAwake(bool consetGiven);

    bool isConsentGiven() const { return isConsentGiven_; }
    bool IsSdkInitialized() const { return sdkInitialized_; }

private:
    void OnSdkInitialized();

    IAdMediationService* service_ = nullptr;
    AnalyticsController* analyticsController_ = nullptr;
    std::string sdkKey_;
    bool isConsentGiven_ = false;
    bool awake_ = false;
    bool sdkInitialized_ = false;
};

}  // namespace sr
