#pragma once

#include <functional>
#include <string>

namespace sr {

/// The two ad formats the game shows.
enum class AdFormat { Interstitial, Rewarded };

/// "INTER" or "REWARDED", the format's name in revenue reports.
const char* AdFormatName(AdFormat format);

/// What the mediation reports about one ad.
struct AdInfo {
    std::string adUnitIdentifier;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;  ///< the network that served it
    double revenue = 0.0;     ///< USD, for one impression
};

/// The per-format events of the mediation, all delivered on the main thread.
/// Every load ends in `loaded` or `loadFailed`; every show in `hidden` or
/// `displayFailed`; a rewarded video watched to its end reports
/// `rewardReceived` before `hidden`.
struct AdUnitEvents {
    std::function<void(const AdInfo&)> loaded;
    std::function<void(const std::string& unitId, const std::string& error)> loadFailed;
    std::function<void(const AdInfo&)> displayed;
    std::function<void(const AdInfo&, const std::string& error)> displayFailed;
    std::function<void(const AdInfo&)> clicked;
    std::function<void(const AdInfo&)> hidden;
    std::function<void(const AdInfo&)> revenuePaid;
    std::function<void(const AdInfo&)> rewardReceived;  ///< rewarded units only
};

/// The ad mediation SDK: start-up, consent, and loading and showing an
/// interstitial and a rewarded unit.
class IAdMediationService {
public:
    using Initialized = std::function<void()>;

    virtual ~IAdMediationService() = default;
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    /// Starts the SDK; `onInitialized` runs once on the main thread when it is ready.
    virtual void Initialize(Initialized onInitialized) = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual bool HasUserConsent() const = 0;

    /// The handlers of one format's events (a later call replaces them).
    virtual void SetEvents(AdFormat format, AdUnitEvents events) = 0;
    /// Asks for an ad of the unit; answered by `loaded` or `loadFailed`.
    virtual void Load(AdFormat format, const std::string& unitId) = 0;
    virtual bool IsReady(AdFormat format, const std::string& unitId) const = 0;
    /// Shows the loaded ad; answered by `displayed` ... `hidden`, or by `displayFailed`.
    virtual void Show(AdFormat format, const std::string& unitId) = 0;
};

}  // namespace sr
