#pragma once

#include "platform/core/Component.h"
#include "platform/core/Notification.h"

namespace sr {

class IAnalyticsService;
class PrefStore;

/// The game's one analytics component. Started by the ads controller once the
/// ad SDK is ready; raises `AnalyticsInitialized` when the analytics SDK is.
/// Kept across scene loads so every scene can report through it.
class AnalyticsController : public Component {
public:
    /// Store key of the A/B test group, sent as custom dimension 1.
    static constexpr const char* AbIndexKey = "abindex";
    static constexpr const char* DefaultAbIndex = "A";

    void Configure(IAnalyticsService* service, PrefStore* store) {
        service_ = service;
        store_ = store;
    }

    /// Raised once the analytics SDK is initialized.
    Notification<> AnalyticsInitialized;

    /// Initializes the analytics SDK; when it is ready sets custom dimension 1
    /// to the stored A/B group and raises `AnalyticsInitialized`.
    void ManualAwake();
    bool IsInitialized() const { return initialized_; }

private:
    void OnSdkReady();

    IAnalyticsService* service_ = nullptr;
    PrefStore* store_ = nullptr;
    bool awake_ = false;
    bool initialized_ = false;
};

}  // namespace sr
