#pragma once

#include <map>
#include <string>

namespace sr {

/// One paid ad impression as attribution records it.
struct AttributionAdRevenue {
    std::string networkName;    ///< the network that served the ad
    std::string mediationType;  ///< the mediation platform's name
    double revenue = 0.0;       ///< in `currency`
    std::string currency = "USD";
    std::map<std::string, std::string> extra;  ///< "ad_unit" and "ad_type"
};

/// The attribution SDK.
class IAttributionService {
public:
    virtual ~IAttributionService() = default;
    virtual void Initialize(const std::string& developerKey) = 0;
    virtual void Start() = 0;
    virtual bool IsStarted() const = 0;
    virtual void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
    virtual void LogAdRevenue(const AttributionAdRevenue& revenue) = 0;
    /// The player's answer: without it nothing is written or sent.
    virtual void SetConsent(bool given) = 0;
};

}  // namespace sr
