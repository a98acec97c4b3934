#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/IAdMediationService.h"
#include "platform/services/LocalAdNetworkSettings.h"

namespace sr {

class IAdDisplay;
class MainThreadQueue;
class Time;

/// The game's own ad network behind the mediation interface: ready on the next
/// main-thread turn; a load is answered after `loadSeconds` of real time
/// (loaded, or failed when the settings say the network has no fill); a show
/// puts the game's ad card up through the display and reports what the player
/// did with it. All answers come on the main thread, never inside the call.
class LocalAdMediationService : public IAdMediationService {
public:
    LocalAdMediationService(MainThreadQueue& mainThread, const Time& time, LocalAdNetworkSettings settings = {});

    void SetSdkKey(const std::string& sdkKey) override { sdkKeySet_ = !sdkKey.empty(); }
    void Initialize(Initialized onInitialized) override;
    void SetHasUserConsent(bool consent) override { userConsent_ = consent; }
    bool HasUserConsent() const override { return userConsent_; }

    void SetEvents(AdFormat format, AdUnitEvents events) override;
    void Load(AdFormat format, const std::string& unitId) override;
    bool IsReady(AdFormat format, const std::string& unitId) const override;
    void Show(AdFormat format, const std::string& unitId) override;

    /// The card the ads are shown on (the game's ad screen); null: every show fails.
    void SetDisplay(IAdDisplay* display) { display_ = display; }
    IAdDisplay* display() const { return display_; }
    LocalAdNetworkSettings& settings() { return settings_; }
    const LocalAdNetworkSettings& settings() const { return settings_; }
    /// Load requests received per format, for tests and logs.
    int loadRequests(AdFormat format) const { return unit(format).loadRequests; }

private:
    struct Unit {
        AdUnitEvents events;
        std::string loadedUnitId;  ///< empty: nothing loaded
        bool loading = false;
        bool showing = false;
        int loadRequests = 0;
    };
    struct Timed {
        std::int64_t dueMicros;
        std::function<void()> work;
    };

    Unit& unit(AdFormat format) { return format == AdFormat::Interstitial ? interstitial_ : rewarded_; }
    const Unit& unit(AdFormat format) const {
        return format == AdFormat::Interstitial ? interstitial_ : rewarded_;
    }
    AdInfo Info(AdFormat format, const std::string& unitId) const;
    void After(float seconds, std::function<void()> work);
    void Pump();
    void FinishLoad(AdFormat format, const std::string& unitId);

    MainThreadQueue& mainThread_;
    const Time& time_;
    LocalAdNetworkSettings settings_;
    IAdDisplay* display_ = nullptr;
    Unit interstitial_;
    Unit rewarded_;
    std::vector<Timed> timed_;
    bool pumpPosted_ = false;
    bool sdkKeySet_ = false;
    bool initializeCalled_ = false;
    bool userConsent_ = false;
};

}  // namespace sr
