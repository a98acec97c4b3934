#pragma once

#include <map>
#include <string>

namespace sr {

/// The attribution SDK.
class IAttributionService {
public:
    virtual ~IAttributionService() = default;
    virtual void Initialize(const std::string& developerKey) = 0;
    virtual void Start() = 0;
    virtual bool IsStarted() const = 0;
    virtual void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
    /// The player's answer: without it nothing is written or sent.
    virtual void SetConsent(bool given) = 0;
};

}  // namespace sr
