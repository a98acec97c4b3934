#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sr {

/// Whether a resource event brings a currency into the player's hands or takes it away.
enum class ResourceFlowType { Source, Sink };

/// One paid ad impression, as the ad network reports it.
struct AdImpression {
    std::string platform;  ///< the mediation platform's name
    std::string source;    ///< the network that served the ad
    std::string unitName;  ///< the ad unit identifier
    std::string format;    ///< "INTER", "REWARDED", ...
    double value = 0.0;    ///< revenue in US dollars
};

/// The analytics SDK: initialization, the custom dimension used for the A/B
/// group, resource events, design events and ad impressions. Nothing reaches
/// the SDK's output before `Initialize` and while the player's consent is not
/// given; events raised then are dropped, not kept for later.
class IAnalyticsService {
public:
    using Ready = std::function<void()>;

    virtual ~IAnalyticsService() = default;
    /// Starts the SDK; `onReady` runs once on the main thread when it is ready.
    virtual void Initialize(Ready onReady) = 0;
    virtual bool IsInitialized() const = 0;
    /// The player's answer: without it nothing is written or sent. Withdrawing
    /// it also discards the events kept and not yet sent.
    virtual void SetConsent(bool given) = 0;
    virtual bool HasConsent() const = 0;
    /// Whether an event raised now would be kept: reporters skip building one otherwise.
    bool IsCollecting() const { return IsInitialized() && HasConsent(); }
    virtual void SetCustomDimension01(const std::string& value) = 0;
    virtual const std::string& CustomDimension01() const = 0;

    virtual void ResourceEvent(ResourceFlowType flow, std::string_view currency, long long amount,
                               std::string_view itemType, std::string_view itemId) = 0;
    virtual void DesignEvent(std::string_view eventId) = 0;
    virtual void DesignEvent(std::string_view eventId, double value) = 0;
    virtual void AdImpressionEvent(const AdImpression& impression) = 0;

    /// Drives the service's own background work (uploads) from the main loop;
    /// `nowMicros` is real time since start-up.
    virtual void Update(long long nowMicros) { (void)nowMicros; }
};

}  // namespace sr
